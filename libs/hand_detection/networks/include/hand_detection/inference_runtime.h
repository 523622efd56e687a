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

// A network built on the inference device with its weights, ready to run.
class LoadedNetwork {
 public:
  LoadedNetwork(NetworkKind kind, std::vector<std::size_t> input_shape,
                std::vector<std::vector<std::size_t>> output_shapes, pthreadpool* device,
                std::unique_ptr<CompiledGraph> graph);
  LoadedNetwork(LoadedNetwork&&) noexcept;
  LoadedNetwork& operator=(LoadedNetwork&&) noexcept;
  ~LoadedNetwork();

  NetworkKind kind() const { return kind_; }
  const std::vector<std::size_t>& input_shape() const { return input_shape_; }
  const std::vector<std::vector<std::size_t>>& output_shapes() const { return output_shapes_; }
  pthreadpool* device() const { return device_; }
  CompiledGraph& graph() { return *graph_; }

 private:
  NetworkKind kind_;
  std::vector<std::size_t> input_shape_;
  std::vector<std::vector<std::size_t>> output_shapes_;
  pthreadpool* device_;
  std::unique_ptr<CompiledGraph> graph_;
};

inline constexpr std::size_t kInferenceThreads = 8;

// Starts XNNPACK and the thread pool; only the first call in the process acts.
void configure_gpu_runtime();

// The pool every network runs on, or the reason there is none (before configuration, or when
// XNNPACK cannot start on this processor).
std::expected<pthreadpool*, std::string> inference_device();

// Runs the network once on a copy of `input` and copies output k into outputs[k].
std::expected<void, std::string> run_network(LoadedNetwork& network,
                                             const std::array<std::size_t, 4>& shape,
                                             std::span<const float> input,
                                             std::span<const std::span<float>> outputs);

std::expected<void, std::string> read_output(std::span<const float> output,
                                             std::span<float> destination);

std::expected<std::vector<std::size_t>, std::string> output_shape(const LoadedNetwork& network,
                                                                  std::size_t i);

}  // namespace hand_detection
