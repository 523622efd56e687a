#pragma once

// The only place the hand-tracking code meets the network backend (XNNPACK on a pool of CPU
// threads, the "inference device"). Error texts start with "inference ".

#include <array>
#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct pthreadpool;

namespace hand_detection {

enum class NetworkKind { Palm, Landmark };

class CompiledGraph;
class PoolChoice;

// A network built with its weights on each of the inference device's pools, ready to run.
class LoadedNetwork {
 public:
  // One graph per pool, in the order of kPoolThreads.
  LoadedNetwork(NetworkKind kind, std::vector<std::size_t> input_shape,
                std::vector<std::vector<std::size_t>> output_shapes,
                std::vector<std::unique_ptr<CompiledGraph>> graphs);
  LoadedNetwork(LoadedNetwork&&) noexcept;
  LoadedNetwork& operator=(LoadedNetwork&&) noexcept;
  ~LoadedNetwork();

  NetworkKind kind() const { return kind_; }
  const std::vector<std::size_t>& input_shape() const { return input_shape_; }
  const std::vector<std::vector<std::size_t>>& output_shapes() const { return output_shapes_; }
  std::size_t pools() const { return graphs_.size(); }
  CompiledGraph& graph(std::size_t pool) { return *graphs_[pool]; }
  // Which pool runs next, from the times of the runs before.
  PoolChoice& choice() { return *choice_; }
  // The pool the choice keeps to between its tries of the others.
  std::size_t current_pool() const;
  // The pool of the next run.
  pthreadpool* device() const;

 private:
  NetworkKind kind_;
  std::vector<std::size_t> input_shape_;
  std::vector<std::vector<std::size_t>> output_shapes_;
  std::vector<std::unique_ptr<CompiledGraph>> graphs_;
  std::unique_ptr<PoolChoice> choice_;
};

// The threads of each pool, largest first: on a loaded machine a smaller pool runs faster.
inline constexpr std::array<std::size_t, 3> kPoolThreads{8, 4, 2};
inline constexpr std::size_t kInferenceThreads = kPoolThreads[0];

// Starts XNNPACK and the thread pools; only the first call in the process acts.
void configure_gpu_runtime();

// The pools of kPoolThreads, or the reason there are none (before configuration, or when
// XNNPACK cannot start on this processor).
std::expected<std::vector<pthreadpool*>, std::string> inference_devices();
// The largest pool.
std::expected<pthreadpool*, std::string> inference_device();

// Runs the network once on a copy of `input` and copies output k into outputs[k], on the pool
// its choice names, and tells the choice how long the run took.
std::expected<void, std::string> run_network(LoadedNetwork& network,
                                             const std::array<std::size_t, 4>& shape,
                                             std::span<const float> input,
                                             std::span<const std::span<float>> outputs);
// Runs the network once on each pool on what its input buffers hold and tells its choice how
// long each run took, so that the first run goes to the pool measured fastest.
std::expected<void, std::string> measure_pools(LoadedNetwork& network);

// The same on the given pool, timed by nobody.
std::expected<void, std::string> run_network_on(LoadedNetwork& network, std::size_t pool,
                                                const std::array<std::size_t, 4>& shape,
                                                std::span<const float> input,
                                                std::span<const std::span<float>> outputs);

std::expected<void, std::string> read_output(std::span<const float> output,
                                             std::span<float> destination);

std::expected<std::vector<std::size_t>, std::string> output_shape(const LoadedNetwork& network,
                                                                  std::size_t i);

}  // namespace hand_detection
