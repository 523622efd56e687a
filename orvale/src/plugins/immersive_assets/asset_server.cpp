/*
 * Moves each request over one channel to a loader thread and its outcome back over a second one.
 * The thread takes requests one at a time, so results come in the order of the requests, and a
 * failed load is a result like any other. The owner only sends and polls, and shares no other
 * state with the thread.
 */
#include "plugins/immersive_assets/asset_server.h"

#include <filesystem>
#include <span>
#include <utility>

#include "plugins/immersive_assets/asset_file.h"
#include "plugins/immersive_assets/environment_image.h"

namespace orvale::plugins::immersive_assets {
namespace {

concurrency::Worker loader_thread(concurrency::Receiver<AssetRequest> requests,
                                  concurrency::Sender<AssetResult> results) {
  return concurrency::Worker(
      "asset-loader",
      [requests = std::move(requests), results = std::move(results)](std::stop_token) mutable {
        // Waits for the next request and ends once the sending side is gone. The stop token is
        // unused, so it is the channel that ends the loop.
        while (auto request = requests.recv()) {
          AssetResult result{request->entity, request->path, load_asset(*request)};
          if (!results.send(std::move(result))) return;
        }
      },
      {.stop_time = std::chrono::seconds(10)});
}

}  // namespace

std::expected<AssetContent, std::string> load_asset(const AssetRequest& request) {
  const std::filesystem::path path(request.path);
  auto bytes = read_asset_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  // Only a view: the bytes must stay alive until the decoding is done.
  const auto content = std::as_bytes(std::span(*bytes));
  if (request.environment_image) {
    const auto format = environment_format(request.path);
    if (!format) return std::unexpected("not an \".exr\" or \".hdr\" image");
    auto image = decode_environment_image(content, *format);
    if (!image) return std::unexpected(image.error());
    return std::move(*image);
  }
  // Files the scene names are looked up in the scene's own folder.
  auto scene = decode_gltf_scene(content, path.parent_path());
  if (!scene) return std::unexpected(scene.error());
  return std::move(*scene);
}

AssetServer::AssetServer()
    : AssetServer(concurrency::make_unbounded_channel<AssetRequest>(),
                  concurrency::make_unbounded_channel<AssetResult>()) {}

// Each channel is split here: the thread gets the request receiver and the result sender, the
// server keeps the opposite ends.
AssetServer::AssetServer(Requests requests, Results results)
    : worker_(loader_thread(std::move(requests.second), std::move(results.first))),
      requests_(std::move(requests.first)),
      results_(std::move(results.second)) {}

void AssetServer::request(AssetRequest request) {
  (void)requests_.send(std::move(request));
}

std::vector<AssetResult> AssetServer::take_results() {
  std::vector<AssetResult> taken;
  while (auto result = results_.try_recv())
    taken.push_back(std::move(*result));
  return taken;
}

}  // namespace orvale::plugins::immersive_assets
