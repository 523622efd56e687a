/*
 * Turns a weight file into a LoadedNetwork that has been run and timed. The thread pools must
 * exist already, so configure_gpu_runtime() has to be called earlier. The file is opened, its
 * tensors are copied into float vectors, and each pool gets its own graph built from them. Any
 * failing step returns its error, and the graphs built so far are released.
 */
#include "hand_detection/network_loading.h"

#include <xnnpack.h>

#include "network_graphs.h"
#include "parameter_fill.h"

namespace hand_detection {
namespace {

using model::hand_detection::build_palm_network;
using model::hand_landmark_full::build_landmark_network;

// The prefix tells a failure of the built-in weights from one of a file passed to load_network().
std::expected<LoadedNetwork, std::string> from_embedded(NetworkKind kind,
                                                        std::span<const std::byte> file) {
  auto network = load_network(kind, file);
  if (!network) return std::unexpected("embedded weight file failed to load: " + network.error());
  return network;
}

}  // namespace

std::expected<LoadedNetwork, std::string> load_network(NetworkKind kind,
                                                       std::span<const std::byte> weight_file) {
  auto devices = inference_devices();
  if (!devices) return std::unexpected(devices.error());
  auto pack = open_weightpack(weight_file);
  if (!pack) return std::unexpected(pack.error());
  const bool palm = kind == NetworkKind::Palm;
  // The floats are copied out of the file, so the result holds no reference to weight_file.
  auto parameters = fill_parameters(
      palm ? model::hand_detection::layers() : model::hand_landmark_full::layers(), *pack);
  if (!parameters) return std::unexpected(parameters.error());
  std::vector<std::unique_ptr<CompiledGraph>> graphs;
  // Graphs are added in device order, so graph i runs on pool i. The builders take the parameters
  // by value and move from them, hence a fresh copy for each device.
  for (pthreadpool* device : *devices) {
    auto graph = palm ? build_palm_network(*parameters, device)
                      : build_landmark_network(*parameters, device);
    if (!graph) return std::unexpected("inference graph: " + graph.error());
    // Warm-up on the all-zero input buffer.
    if (const xnn_status s = (*graph)->run(); s != xnn_status_success)
      return std::unexpected("inference run failed: " + status_name(s));
    graphs.push_back(std::move(*graph));
  }
  using Shapes = std::vector<std::vector<std::size_t>>;
  constexpr std::size_t palm_side = model::hand_detection::kInputSize;
  constexpr std::size_t landmark_side = model::hand_landmark_full::kInputSize;
  // These shapes describe the buffers the builders allocate and must agree with them: the landmark
  // outputs hold 63, 1, 1 and 63 floats.
  LoadedNetwork network =
      palm ? LoadedNetwork(kind, {1, palm_side, palm_side, 3}, Shapes{{1, 2016, 18}, {1, 2016, 1}},
                           std::move(graphs))
           : LoadedNetwork(kind, {1, landmark_side, landmark_side, 3},
                           Shapes{{1, 63}, {1, 1}, {1, 1}, {1, 63}}, std::move(graphs));
  // A second run on zeros, timed: the first frame goes to the pool that was fastest.
  if (auto measured = measure_pools(network); !measured) return std::unexpected(measured.error());
  return network;
}

std::expected<LoadedNetwork, std::string> load_palm_network() {
  return from_embedded(NetworkKind::Palm, embedded_palm_weights());
}

std::expected<LoadedNetwork, std::string> load_landmark_network() {
  return from_embedded(NetworkKind::Landmark, embedded_landmark_weights());
}

}  // namespace hand_detection
