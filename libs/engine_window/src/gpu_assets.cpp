#include "engine_window/gpu_assets.h"

#include <fmt/format.h>

namespace engine_window {
namespace detail {

template <class A, class Gpu>
std::shared_ptr<Gpu> GpuStore<A, Gpu>::get(engine::AssetId<A> id) const {
  const auto found = copies_.find(id.value);
  return found == copies_.end() ? nullptr : found->second;
}

template <class A, class Gpu>
void GpuStore<A, Gpu>::note(const engine::AssetEvent<A>& event) {
  if (event.kind == engine::AssetEvent<A>::Kind::removed) {
    copies_.erase(event.id.value);
    pending_.erase(event.id.value);
    kept_.erase(event.id.value);
  } else {
    pending_.insert(event.id.value);
  }
}

template <class A, class Gpu>
void GpuStore<A, Gpu>::sync(const engine::Assets<A>& assets, std::uint64_t session,
                            std::string_view kind, const Upload& upload, OnceLog& log) {
  if (session != session_) {
    copies_.clear();
    kept_.clear();
    all_pending_ = true;
    session_ = session;
  }
  if (all_pending_) {
    assets.for_each([&](engine::AssetId<A> id, const A&) { pending_.insert(id.value); });
    all_pending_ = false;
  }
  for (std::uint64_t id : pending_) {
    if (kept_.contains(id)) continue;
    const A* asset = assets.get(engine::AssetId<A>{id});
    if (asset == nullptr) {
      copies_.erase(id);
      continue;
    }
    const auto found = copies_.find(id);
    auto made = upload(*asset, found == copies_.end() ? nullptr : found->second);
    if (!made || *made == nullptr) {
      if (!made)
        log.warn(fmt::format("The {} {} cannot be drawn: {}", kind, id, made.error().message));
      copies_.erase(id);
      continue;
    }
    copies_[id] = std::move(*made);
    ++uploads_;
  }
  pending_.clear();
}

template <class A, class Gpu>
void GpuStore<A, Gpu>::release() {
  copies_.clear();
  kept_.clear();
  pending_.clear();
  all_pending_ = true;
  session_ = 0;
}

template class GpuStore<engine::Image, renderer::Texture>;
template class GpuStore<engine::Mesh, renderer::Mesh>;

}  // namespace detail

namespace {

// sRGB images are sampled through sRGB formats, which decode them to linear values.
VkFormat texture_format(engine::ImageFormat format) {
  switch (format) {
    case engine::ImageFormat::bgra8_srgb:
      return VK_FORMAT_B8G8R8A8_SRGB;
    case engine::ImageFormat::bgra8_unorm:
      return VK_FORMAT_B8G8R8A8_UNORM;
    case engine::ImageFormat::rgba8_srgb:
      return VK_FORMAT_R8G8B8A8_SRGB;
    case engine::ImageFormat::rgba16_float:
      return VK_FORMAT_R16G16B16A16_SFLOAT;
    case engine::ImageFormat::rgba8_unorm:
      break;
  }
  return VK_FORMAT_R8G8B8A8_UNORM;
}

renderer::Result<std::shared_ptr<renderer::Texture>> upload_image(
    renderer::Renderer& renderer, const engine::Image& image,
    std::shared_ptr<renderer::Texture> existing) {
  if (image.width == 0 || image.height == 0) return nullptr;
  const std::size_t expected =
      std::size_t{image.width} * image.height * engine::bytes_per_pixel(image.format);
  if (image.pixels.size() != expected) {
    return std::unexpected(
        renderer::Error{fmt::format("{}x{} pixels need {} bytes, the image has {}", image.width,
                                    image.height, expected, image.pixels.size())});
  }
  const renderer::PixelData pixels{image.width, image.height,
                                   std::as_bytes(std::span(image.pixels))};
  const VkFormat format = texture_format(image.format);
  if (existing && existing->format() == format) {
    if (auto filled = renderer.upload(*existing, pixels); !filled) {
      return std::unexpected(filled.error());
    }
    return existing;
  }
  return renderer.create_texture(pixels, format);
}

renderer::Result<std::shared_ptr<renderer::Mesh>> upload_mesh(
    renderer::Renderer& renderer, const engine::Mesh& mesh,
    std::shared_ptr<renderer::Mesh> existing) {
  if (auto valid = mesh.validate(); !valid) {
    return std::unexpected(renderer::Error{valid.error().message});
  }
  if (mesh.positions.empty()) return nullptr;
  renderer::MeshData data;
  data.vertices.reserve(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    data.vertices.push_back({mesh.positions[i], mesh.normals[i], mesh.uvs[i]});
  }
  if (mesh.indices.empty()) {
    data.indices.resize(mesh.positions.size());
    for (std::uint32_t i = 0; i < data.indices.size(); ++i)
      data.indices[i] = i;
  } else {
    data.indices = mesh.indices;
  }
  if (!existing) return renderer.create_mesh(data);
  if (auto filled = renderer.upload(*existing, data); !filled) {
    return std::unexpected(filled.error());
  }
  return existing;
}

}  // namespace

void GpuAssetCache::sync(const engine::Assets<engine::Image>& images, renderer::Renderer& renderer,
                         std::uint64_t session) {
  images_.sync(
      images, session, "image",
      [&](const engine::Image& image, std::shared_ptr<renderer::Texture> existing) {
        return upload_image(renderer, image, std::move(existing));
      },
      log_);
}

void GpuAssetCache::sync(const engine::Assets<engine::Mesh>& meshes, renderer::Renderer& renderer,
                         std::uint64_t session) {
  meshes_.sync(
      meshes, session, "mesh",
      [&](const engine::Mesh& mesh, std::shared_ptr<renderer::Mesh> existing) {
        return upload_mesh(renderer, mesh, std::move(existing));
      },
      log_);
}

void GpuAssetCache::release() {
  images_.release();
  meshes_.release();
}

}  // namespace engine_window
