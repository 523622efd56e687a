#pragma once

// The asset server of the immersive assets: files from any path are read and decoded on its
// thread "asset-loader", never on the frame loop; each request gives one result, its content or
// the reason it cannot be had.

#include <expected>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "concurrency/channel.h"
#include "concurrency/worker.h"
#include "engine/entity.h"
#include "engine_scene/image.h"
#include "plugins/immersive_assets/gltf_scene.h"

namespace orvale::plugins::immersive_assets {

struct AssetRequest {
  engine::Entity entity;  // whose content it becomes
  std::string path;
  bool environment_image = false;  // else a glTF scene
};

using AssetContent = std::variant<engine::Image, SceneData>;

struct AssetResult {
  engine::Entity entity;
  std::string path;
  std::expected<AssetContent, std::string> content;
};

// The file's content as its request asks; an environment image's format is its extension's.
std::expected<AssetContent, std::string> load_asset(const AssetRequest& request);

// A resource: its thread ends when the server goes.
class AssetServer {
 public:
  AssetServer();

  void request(AssetRequest request);
  // What was loaded since the last call.
  std::vector<AssetResult> take_results();

 private:
  using Requests =
      std::pair<concurrency::Sender<AssetRequest>, concurrency::Receiver<AssetRequest>>;
  using Results = std::pair<concurrency::Sender<AssetResult>, concurrency::Receiver<AssetResult>>;
  AssetServer(Requests requests, Results results);

  // Gone in reverse order: the channels end, which ends the thread, then it is joined.
  concurrency::Worker worker_;
  concurrency::Sender<AssetRequest> requests_;
  concurrency::Receiver<AssetResult> results_;
};

}  // namespace orvale::plugins::immersive_assets
