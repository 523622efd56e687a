#pragma once

// The GPU copies of the main world's images and meshes, one per asset, kept in the render world.
// An asset is uploaded when it is added or modified (its asset events), not every frame, and its
// copy is freed when the asset is removed. A renderer of a new session gets every asset anew.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine_scene/assets.h"
#include "engine_scene/image.h"
#include "engine_scene/mesh.h"
#include "engine_window/once_log.h"
#include "renderer/renderer.h"

namespace engine_window {

namespace detail {

template <class A, class Gpu>
class GpuStore {
 public:
  // Makes or refills the copy of an asset; a null copy means there is nothing to show.
  using Upload =
      std::function<renderer::Result<std::shared_ptr<Gpu>>(const A&, std::shared_ptr<Gpu>)>;

  std::shared_ptr<Gpu> get(engine::AssetId<A> id) const;
  std::size_t size() const { return copies_.size(); }
  // A copy made outside the asset's uploads (a streamed texture), until the asset changes.
  void put(engine::AssetId<A> id, std::shared_ptr<Gpu> copy) {
    kept_.erase(id.value);
    copies_[id.value] = std::move(copy);
  }
  // A copy made outside the asset's uploads that no upload replaces, until the asset is removed
  // or the session ends (a captured texture of a reserved, empty image).
  void keep(engine::AssetId<A> id, std::shared_ptr<Gpu> copy) {
    kept_.insert(id.value);
    copies_[id.value] = std::move(copy);
  }
  std::uint64_t uploads() const { return uploads_; }

  void note(const engine::AssetEvent<A>& event);
  void sync(const engine::Assets<A>& assets, std::uint64_t session, std::string_view kind,
            const Upload& upload, OnceLog& log);
  void release();

 private:
  std::unordered_map<std::uint64_t, std::shared_ptr<Gpu>> copies_;
  std::set<std::uint64_t> pending_;  // added or modified since the last sync
  std::set<std::uint64_t> kept_;     // copies no upload replaces
  bool all_pending_ = true;          // no copies yet for this session
  std::uint64_t session_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace detail

class GpuAssetCache {
 public:
  std::shared_ptr<renderer::Texture> texture(engine::AssetId<engine::Image> id) const {
    return images_.get(id);
  }
  std::shared_ptr<renderer::Mesh> mesh(engine::AssetId<engine::Mesh> id) const {
    return meshes_.get(id);
  }
  std::size_t texture_count() const { return images_.size(); }
  std::size_t mesh_count() const { return meshes_.size(); }
  // Textures and meshes filled so far.
  std::uint64_t texture_uploads() const { return images_.uploads(); }
  std::uint64_t mesh_uploads() const { return meshes_.uploads(); }

  void put(engine::AssetId<engine::Image> id, std::shared_ptr<renderer::Texture> texture) {
    images_.put(id, std::move(texture));
  }
  void keep(engine::AssetId<engine::Image> id, std::shared_ptr<renderer::Texture> texture) {
    images_.keep(id, std::move(texture));
  }

  void note(const engine::AssetEvent<engine::Image>& event) { images_.note(event); }
  void note(const engine::AssetEvent<engine::Mesh>& event) { meshes_.note(event); }
  // Uploads what was added or modified since the last sync (everything for a new session).
  void sync(const engine::Assets<engine::Image>& images, renderer::Renderer& renderer,
            std::uint64_t session);
  void sync(const engine::Assets<engine::Mesh>& meshes, renderer::Renderer& renderer,
            std::uint64_t session);
  // Frees every copy before the renderer goes; the next session uploads everything again.
  void release();

  OnceLog& log() { return log_; }

 private:
  detail::GpuStore<engine::Image, renderer::Texture> images_;
  detail::GpuStore<engine::Mesh, renderer::Mesh> meshes_;
  OnceLog log_;
};

}  // namespace engine_window
