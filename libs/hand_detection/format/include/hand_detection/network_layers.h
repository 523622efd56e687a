#pragma once

// The layer tables of the two hand networks. One table per network drives the parameter walk,
// the filling from a weight file, the inference graph and the placeholder weights.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hand_detection::model {

enum class LayerKind : std::uint8_t { Convolution, Prelu, Constant };

// How a layer takes part in the graph.
enum class Role : std::uint8_t {
  Plain,       // x <- layer(x)
  BlockStart,  // the block's input is kept as its skip (pooled when the layer has stride 2)
  BlockEnd,    // convolution: x <- layer(x) + skip; PReLU: x <- prelu(skip + x)
  Upsampled,   // convolution on x bilinearly up-sampled by 2
  Head,        // convolution on x into one half of an output; x unchanged
  HeadWeight,  // constant: the weight matrix [1152, k] of output `output`
  HeadBias,    // constant: the bias [k] of output `output`
};

enum class Activation : std::uint8_t { None, Relu6, Sigmoid };

struct Padding {
  std::uint32_t top = 0, left = 0, bottom = 0, right = 0;
};

struct Layer {
  std::string name;
  LayerKind kind = LayerKind::Convolution;
  Role role = Role::Plain;
  // Input and output channels; a PReLU's channels in `out`; a constant's dimensions (out 0:
  // a vector of `in` values).
  std::uint32_t in = 0;
  std::uint32_t out = 0;
  std::uint32_t kernel = 1;
  std::uint32_t stride = 1;
  Padding pad{};
  bool depthwise = false;
  Activation activation = Activation::None;
  // After the layer: x <- x + kept[add_slot - 1], then kept[save_slot - 1] <- x (0: none).
  std::uint8_t add_slot = 0;
  std::uint8_t save_slot = 0;
  // Head: the output and which of its two halves (0: the 24 x 24 rows, written first). A head
  // constant: the output it belongs to; Sigmoid on its weight row applies to that output.
  std::uint8_t output = 0;
  std::uint8_t half = 0;
};

struct Parameter {
  std::string path;
  std::vector<std::uint64_t> shape;
  std::uint64_t fan_in = 1;
  bool slope = false;  // a PReLU slope
};

// The parameters in declaration order: a convolution's weight then bias, a PReLU's alpha, a
// constant under its bare name.
std::vector<Parameter> parameters(std::span<const Layer> table);

namespace hand_detection {
std::span<const Layer> layers();
inline constexpr std::size_t kInputSize = 192;
inline constexpr std::size_t kAnchors = 2016;
inline constexpr std::size_t kBoxValues = 18;
}  // namespace hand_detection

namespace hand_landmark_full {
std::span<const Layer> layers();
inline constexpr std::size_t kInputSize = 224;
inline constexpr std::size_t kFeatures = 1152;
}  // namespace hand_landmark_full

}  // namespace hand_detection::model
