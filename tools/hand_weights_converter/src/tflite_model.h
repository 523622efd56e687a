#pragma once

// The parts of a TFLite model (a FlatBuffers file, identifier "TFL3") that the weight conversion
// reads: the first subgraph's tensors with their constant data, its operators in execution order
// with the options of convolutions, and its outputs.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace hand_weights {

// TFLite's numbering of element types and operators (the few used here).
enum class ElementType : std::int8_t { Float32 = 0, Float16 = 1 };

enum class Operation : std::int32_t {
  Conv2d = 3,
  DepthwiseConv2d = 4,
  Dequantize = 6,
  FullyConnected = 9,
  Logistic = 14,
  Prelu = 54,
};

enum class FusedActivation : std::int8_t { None = 0, Relu = 1, ReluN1To1 = 2, Relu6 = 3 };

struct Tensor {
  std::string name;
  std::vector<std::int32_t> shape;
  std::int8_t type = 0;
  std::span<const std::byte> data;  // empty unless a constant
};

struct Operator {
  std::int32_t code = 0;
  std::vector<std::int32_t> inputs;  // -1: an optional input left out
  std::vector<std::int32_t> outputs;
  // Convolutions only.
  std::int32_t stride_h = 1;
  std::int32_t stride_w = 1;
  std::int32_t depth_multiplier = 1;
  FusedActivation activation = FusedActivation::None;
};

struct TfliteModel {
  std::vector<Tensor> tensors;
  std::vector<Operator> operators;
  std::vector<std::int32_t> outputs;
};

// Reads the model in place: tensors' data views into `file`.
std::expected<TfliteModel, std::string> read_tflite(std::span<const std::byte> file);

// A constant's values as f32 (float16 widened), following a DEQUANTIZE to its input; fails when
// the tensor has no constant data of either type.
std::expected<std::vector<float>, std::string> constant_values(const TfliteModel& model,
                                                               std::int32_t tensor);

float float16_to_float(std::uint16_t half);

}  // namespace hand_weights
