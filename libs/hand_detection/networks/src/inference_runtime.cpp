/*
 * Owns the process-wide thread pools and runs loaded networks on them. configure_gpu_runtime()
 * must come first: it initialises XNNPACK and creates the pools that inference_devices() hands
 * out. A LoadedNetwork holds one compiled graph per pool, and the index of a pool selects both the
 * graph and its timing record. run_network() asks the PoolChoice for a pool, lets run_network_on()
 * check, copy and run, and feeds the elapsed time back to the choice.
 */
#include "hand_detection/inference_runtime.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <pthreadpool.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "compiled_graph.h"
#include "pool_choice.h"

namespace hand_detection {
namespace {

// Lets unique_ptr release a pool through pthreadpool's own C function.
struct PoolDeleter {
  void operator()(pthreadpool* pool) const { pthreadpool_destroy(pool); }
};

struct InferenceRuntime {
  std::once_flag once;
  // Starts as uninitialized, so asking for devices before configuration gives an error instead of
  // an empty list.
  xnn_status status = xnn_status_uninitialized;
  std::vector<std::unique_ptr<pthreadpool, PoolDeleter>> pools;
};

// A function-local static is constructed on first use, and the language makes that construction
// thread-safe.
InferenceRuntime& runtime() {
  static InferenceRuntime r;
  return r;
}

std::unexpected<std::string> failure(std::string_view text) {
  return std::unexpected(fmt::format("inference {}", text));
}

}  // namespace

// choice_ takes its size from the member graphs_, because the parameter has been moved from by
// then; graphs_ must therefore be declared before choice_.
LoadedNetwork::LoadedNetwork(NetworkKind kind, std::vector<std::size_t> input_shape,
                             std::vector<std::vector<std::size_t>> output_shapes,
                             std::vector<std::unique_ptr<CompiledGraph>> graphs)
    : kind_(kind),
      input_shape_(std::move(input_shape)),
      output_shapes_(std::move(output_shapes)),
      graphs_(std::move(graphs)),
      choice_(std::make_unique<PoolChoice>(graphs_.size())) {}
// Defaulted here, where CompiledGraph and PoolChoice are complete types, as their unique_ptrs need
// for deletion.
LoadedNetwork::LoadedNetwork(LoadedNetwork&&) noexcept = default;
LoadedNetwork& LoadedNetwork::operator=(LoadedNetwork&&) noexcept = default;
LoadedNetwork::~LoadedNetwork() = default;

std::size_t LoadedNetwork::current_pool() const {
  return choice_->current();
}

pthreadpool* LoadedNetwork::device() const {
  return graphs_[choice_->next()]->device;
}

void configure_gpu_runtime() {
  InferenceRuntime& r = runtime();
  // Later calls do nothing, even after a failure: the first status stays for the life of the
  // process.
  std::call_once(r.once, [&] {
    r.status = xnn_initialize(nullptr);
    if (r.status != xnn_status_success) return;
    // A pool that cannot be created is skipped, which leaves pools shorter than kPoolThreads;
    // inference_devices() reports that as an error.
    for (std::size_t threads : kPoolThreads)
      if (pthreadpool* pool = pthreadpool_create(threads)) r.pools.emplace_back(pool);
  });
}

std::expected<std::vector<pthreadpool*>, std::string> inference_devices() {
  InferenceRuntime& r = runtime();
  if (r.status != xnn_status_success)
    return failure(fmt::format("runtime unavailable: {}", status_name(r.status)));
  if (r.pools.size() != kPoolThreads.size()) return failure("runtime unavailable: no thread pool");
  std::vector<pthreadpool*> pools;
  for (const auto& pool : r.pools)
    pools.push_back(pool.get());
  return pools;
}

std::expected<pthreadpool*, std::string> inference_device() {
  auto pools = inference_devices();
  if (!pools) return std::unexpected(pools.error());
  return pools->front();
}

namespace {

// The steady clock never runs backwards, so a change of system time cannot yield a negative
// duration.
double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

// Runs each graph once on whatever its input buffer holds and records the time, stopping at the
// first failure.
std::expected<void, std::string> measure_pools(LoadedNetwork& network) {
  for (std::size_t pool = 0; pool < network.pools(); ++pool) {
    const auto start = std::chrono::steady_clock::now();
    if (const xnn_status s = network.graph(pool).run(); s != xnn_status_success)
      return failure(fmt::format("run failed: {}", status_name(s)));
    network.choice().record(pool, milliseconds_since(start));
  }
  return {};
}

std::expected<void, std::string> run_network(LoadedNetwork& network,
                                             const std::array<std::size_t, 4>& shape,
                                             std::span<const float> input,
                                             std::span<const std::span<float>> outputs) {
  const std::size_t pool = network.choice().next();
  const auto start = std::chrono::steady_clock::now();
  auto ran = run_network_on(network, pool, shape, input, outputs);
  // Only successful runs count; a call rejected early would look very fast. The time covers the
  // checks and both copies as well as the run.
  if (ran) network.choice().record(pool, milliseconds_since(start));
  return ran;
}

// The graph's buffers are reused by each run, so two calls on the same pool must not overlap. All
// checks on the input and on the number of outputs come before the first copy.
std::expected<void, std::string> run_network_on(LoadedNetwork& network, std::size_t pool,
                                                const std::array<std::size_t, 4>& shape,
                                                std::span<const float> input,
                                                std::span<const std::span<float>> outputs) {
  if (pool >= network.pools()) return failure(fmt::format("no pool {}", pool));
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
  // An equal element count is not enough: {1, 2, 2, 3} and {1, 3, 2, 2} both hold 12 floats but
  // lay them out differently.
  if (!std::ranges::equal(shape, network.input_shape()))
    return failure(fmt::format("input shape mismatch: got [{}] expected [{}]",
                               fmt::join(shape, ", "), fmt::join(network.input_shape(), ", ")));
  CompiledGraph& graph = network.graph(pool);
  graph.copy_input(input);
  if (const xnn_status s = graph.run(); s != xnn_status_success)
    return failure(fmt::format("run failed: {}", status_name(s)));
  // The count checks above keep k within graph.outputs. If a later destination has the wrong size,
  // the earlier ones are already filled.
  for (std::size_t k = 0; k < outputs.size(); ++k)
    if (auto ok = read_output(graph.outputs[k], outputs[k]); !ok) return ok;
  return {};
}

// Sizes must match exactly; a larger destination is refused too, instead of being partly filled.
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
