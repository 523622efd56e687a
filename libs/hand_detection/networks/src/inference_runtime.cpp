#include "hand_detection/inference_runtime.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <pthreadpool.h>

#include <algorithm>
#include <mutex>

#include "compiled_graph.h"

namespace hand_detection {
namespace {

struct PoolDeleter {
  void operator()(pthreadpool* pool) const { pthreadpool_destroy(pool); }
};

struct InferenceRuntime {
  std::once_flag once;
  xnn_status status = xnn_status_uninitialized;
  std::unique_ptr<pthreadpool, PoolDeleter> pool;
};

InferenceRuntime& runtime() {
  static InferenceRuntime r;
  return r;
}

std::unexpected<std::string> failure(std::string_view text) {
  return std::unexpected(fmt::format("inference {}", text));
}

}  // namespace

LoadedNetwork::LoadedNetwork(NetworkKind kind, std::vector<std::size_t> input_shape,
                             std::vector<std::vector<std::size_t>> output_shapes,
                             pthreadpool* device, std::unique_ptr<CompiledGraph> graph)
    : kind_(kind),
      input_shape_(std::move(input_shape)),
      output_shapes_(std::move(output_shapes)),
      device_(device),
      graph_(std::move(graph)) {}
LoadedNetwork::LoadedNetwork(LoadedNetwork&&) noexcept = default;
LoadedNetwork& LoadedNetwork::operator=(LoadedNetwork&&) noexcept = default;
LoadedNetwork::~LoadedNetwork() = default;

void configure_gpu_runtime() {
  InferenceRuntime& r = runtime();
  std::call_once(r.once, [&] {
    r.status = xnn_initialize(nullptr);
    if (r.status == xnn_status_success) r.pool.reset(pthreadpool_create(kInferenceThreads));
  });
}

std::expected<pthreadpool*, std::string> inference_device() {
  InferenceRuntime& r = runtime();
  if (r.status != xnn_status_success)
    return failure(fmt::format("runtime unavailable: {}", status_name(r.status)));
  if (!r.pool) return failure("runtime unavailable: no thread pool");
  return r.pool.get();
}

std::expected<void, std::string> run_network(LoadedNetwork& network,
                                             const std::array<std::size_t, 4>& shape,
                                             std::span<const float> input,
                                             std::span<const std::span<float>> outputs) {
  std::size_t product = 1;
  bool overflow = false;
  for (std::size_t d : shape)
    overflow |= __builtin_mul_overflow(product, d, &product);
  if (overflow || input.size() != product)
    return failure(fmt::format("input size mismatch: got {} expected {}", input.size(),
                               overflow ? std::string("more") : std::to_string(product)));
  if (network.kind() == NetworkKind::Landmark && outputs.size() != 4)
    return failure("landmark: expected 4 output buffers");
  if (network.kind() == NetworkKind::Palm && outputs.size() != 2)
    return failure("palm: expected 2 output buffers");
  if (!std::ranges::equal(shape, network.input_shape()))
    return failure(fmt::format("input shape mismatch: got [{}] expected [{}]",
                               fmt::join(shape, ", "), fmt::join(network.input_shape(), ", ")));
  CompiledGraph& graph = network.graph();
  graph.copy_input(input);
  if (const xnn_status s = graph.run(); s != xnn_status_success)
    return failure(fmt::format("run failed: {}", status_name(s)));
  for (std::size_t k = 0; k < outputs.size(); ++k)
    if (auto ok = read_output(graph.outputs[k], outputs[k]); !ok) return ok;
  return {};
}

std::expected<void, std::string> read_output(std::span<const float> output,
                                             std::span<float> destination) {
  if (output.size() != destination.size())
    return failure(
        fmt::format("output size mismatch: got {} expected {}", output.size(), destination.size()));
  std::ranges::copy(output, destination.begin());
  return {};
}

std::expected<std::vector<std::size_t>, std::string> output_shape(const LoadedNetwork& network,
                                                                  std::size_t i) {
  if (i >= network.output_shapes().size()) return failure(fmt::format("model: no output {}", i));
  return network.output_shapes()[i];
}

}  // namespace hand_detection
