#pragma once

// Defines XNNPACK subgraphs in NHWC from layer-table rows, keeping every constant it hands to
// XNNPACK in the CompiledGraph. Each PReLU ends the current subgraph: it becomes a runtime bound
// to the graph's buffers, the PReLU (with its residual add) runs as our kernel, and its result is
// the input of the next subgraph.

#include <xnnpack.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "compiled_graph.h"
#include "hand_detection/network_layers.h"
#include "residual_kernel.h"

namespace hand_detection {

struct Value {
  std::uint32_t id = XNN_INVALID_VALUE_ID;
  std::vector<std::size_t> dims;
  const float* buffer = nullptr;  // set on a subgraph's input, which outlives its subgraph
  std::size_t elements() const;
};

// What a PReLU adds: nothing, a skip before it or a kept value after it.
struct Residual {
  ResidualKernel::Order order = ResidualKernel::Order::Prelu;
  Value value;          // an earlier PReLU's result or the network's input
  bool pooled = false;  // before the PReLU only: the value at twice the size, 2 x 2 max-pooled
};

inline constexpr std::uint32_t kNotExternal = XNN_INVALID_VALUE_ID;

class GraphBuilder {
 public:
  // `external_ids`: the input (0) and the network's outputs.
  GraphBuilder(CompiledGraph& graph, std::uint32_t external_ids, pthreadpool_t device);
  ~GraphBuilder();
  GraphBuilder(const GraphBuilder&) = delete;
  GraphBuilder& operator=(const GraphBuilder&) = delete;

  // External value 0 of the first subgraph, backed by the graph's input buffer.
  Value input(std::vector<std::size_t> dims);

  // The external id of a value our kernel takes (a convolution's `external` before a PReLU or
  // a residual add).
  std::uint32_t kernel_input() const { return kernel_input_; }

  // A convolution row with its weight as stored ([O, I/g, k, k]) and its bias.
  Value convolution(const model::Layer& layer, std::span<const float> weight,
                    std::vector<float> bias, const Value& x, std::uint32_t external = kNotExternal);
  // Both end the subgraph at x (defined as external kernel_input()) and run our kernel; its
  // result is the next subgraph's input.
  Value prelu(const Value& x, std::vector<float> slopes, const Residual& residual = {});
  Value add(const Value& x, const Value& skip);
  // Ends the subgraph at x (defined as external kernel_input()) and starts the next on it, so that
  // a later kernel can read x.
  Value split(const Value& x);
  Value upsample_2x(const Value& x);
  Value global_average_pool(const Value& x);
  Value flatten(const Value& x);
  // x [1, n] times a weight [n, k] as stored, plus a bias [k].
  Value fully_connected(const Value& x, std::vector<float> weight, std::vector<float> bias,
                        std::uint32_t external = kNotExternal);
  Value sigmoid(const Value& x, std::uint32_t external = kNotExternal);

  // Binds an external output of the current subgraph to `data` (at least the value's elements).
  void bind_output(std::uint32_t external, float* data);

  // Ends the last subgraph, whose runtime sends the device's threads to sleep once it is done
  // instead of leaving them spinning until the next run; the first error of any definition.
  std::expected<void, std::string> finish();

 private:
  Value tensor(std::vector<std::size_t> dims, std::uint32_t external = kNotExternal,
               std::uint32_t flags = 0);
  std::uint32_t constant(std::vector<float> data, std::vector<std::size_t> dims);
  void check(xnn_status status, const char* what);
  void fail(std::string text);
  Value kernel(const Value& x, const float* slopes, const Residual& residual);
  // Binds x (external kernel_input()) to `buffer` (nullptr: the kernels' shared input, known in
  // finish()) and ends the subgraph.
  void end_subgraph_at(const Value& x, float* buffer);
  void begin_subgraph(const std::vector<std::size_t>& dims, float* input);
  // Creates the current subgraph's runtime on the device as the next step, bound to its buffers
  // in finish(); `flags` go to XNNPACK's runtime.
  void end_subgraph(std::uint32_t flags = 0);

  CompiledGraph& graph_;
  std::uint32_t kernel_input_;
  xnn_subgraph_t subgraph_ = nullptr;
  std::vector<xnn_external_value> externals_;
  struct Setup {
    xnn_runtime_t runtime;
    std::vector<xnn_external_value> externals;
  };
  std::vector<Setup> setups_;
  std::size_t shared_kernel_input_elements_ = 0;
  std::string error_;
};

}  // namespace hand_detection
