#pragma once

// Defines an XNNPACK subgraph in NHWC from layer-table rows, keeping every constant it hands to
// XNNPACK in the CompiledGraph, and turns it into a runtime bound to the graph's buffers.

#include <xnnpack.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "compiled_graph.h"
#include "hand_detection/network_layers.h"

namespace hand_detection {

struct Value {
  std::uint32_t id = XNN_INVALID_VALUE_ID;
  std::vector<std::size_t> dims;
  std::size_t elements() const;
};

inline constexpr std::uint32_t kNotExternal = XNN_INVALID_VALUE_ID;

class GraphBuilder {
 public:
  GraphBuilder(CompiledGraph& graph, std::uint32_t external_ids);
  ~GraphBuilder();
  GraphBuilder(const GraphBuilder&) = delete;
  GraphBuilder& operator=(const GraphBuilder&) = delete;

  // External value 0, backed by the graph's input buffer.
  Value input(std::vector<std::size_t> dims);

  // A convolution row with its weight as stored ([O, I/g, k, k]) and its bias.
  Value convolution(const model::Layer& layer, std::span<const float> weight,
                    std::vector<float> bias, const Value& x, std::uint32_t external = kNotExternal);
  Value prelu(const Value& x, std::vector<float> slopes);
  Value add(const Value& a, const Value& b);
  Value max_pool_2x2(const Value& x);
  Value pad_channels(const Value& x, std::size_t channels);
  Value upsample_2x(const Value& x);
  Value global_average_pool(const Value& x);
  Value flatten(const Value& x);
  // x [1, n] times a weight [n, k] as stored, plus a bias [k].
  Value fully_connected(const Value& x, std::vector<float> weight, std::vector<float> bias,
                        std::uint32_t external = kNotExternal);
  Value sigmoid(const Value& x, std::uint32_t external = kNotExternal);

  // Binds an external output to `data` (at least the value's elements).
  void bind_output(std::uint32_t external, float* data);

  // Creates the runtime on `device` and binds the input and outputs.
  std::expected<void, std::string> finish(pthreadpool_t device);

 private:
  Value tensor(std::vector<std::size_t> dims, std::uint32_t external = kNotExternal,
               std::uint32_t flags = 0);
  std::uint32_t constant(std::vector<float> data, std::vector<std::size_t> dims);
  void check(xnn_status status, const char* what);

  CompiledGraph& graph_;
  xnn_subgraph_t subgraph_ = nullptr;
  std::vector<xnn_external_value> externals_;
  std::string error_;
};

}  // namespace hand_detection
