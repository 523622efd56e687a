#pragma once

// A TFLite hand network to the weightpack file of our layer table: every layer of the table
// takes the first unused TFLite layer of its kind, shape and stride in execution order (the heads
// of the landmark network by the model output they feed), the float16 weights widened and moved
// from TFLite's layouts (OHWI, 1HWC, [out, in]) to ours ([out, in/groups, kh, kw], [in, out]).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hand_detection/network_layers.h"
#include "hand_detection/weightpack.h"
#include "tflite_model.h"

namespace hand_weights {

inline constexpr std::string_view kProducer = "tflite2wp";

// What the finished file must be.
struct ExpectedFile {
  std::size_t size = 0;
  std::uint32_t metadata_length = 0;
  std::size_t data_start = 0;
  std::size_t tensors = 0;
};

inline constexpr ExpectedFile kPalmFile{4'560'392, 12'242, 12'288, 157};
inline constexpr ExpectedFile kLandmarkFile{10'877'440, 8'065, 8'192, 102};

// The table's tensors in declaration order, or the first layer that finds no TFLite source.
std::expected<std::vector<hand_detection::TensorData>, std::string> convert_tensors(
    const TfliteModel& model, std::span<const hand_detection::model::Layer> table);

// Empty when `file` is the weightpack of `table` laid out as `expected`; otherwise what differs
// first (a tensor by name where it is one).
std::string layout_difference(std::span<const std::byte> file,
                              std::span<const hand_detection::model::Layer> table,
                              const ExpectedFile& expected);

// The whole conversion with its check.
std::expected<std::vector<std::byte>, std::string> convert_network(
    std::span<const std::byte> tflite, std::span<const hand_detection::model::Layer> table,
    const ExpectedFile& expected);

}  // namespace hand_weights
