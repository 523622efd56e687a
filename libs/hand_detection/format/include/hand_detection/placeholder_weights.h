#pragma once

// Untrained stand-in weights for a network's layer table: the same names, shapes and layout as
// trained files, values from a seeded generator. With them no hand is ever found.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "hand_detection/network_layers.h"
#include "hand_detection/weightpack.h"

namespace hand_detection {

inline constexpr std::string_view kPlaceholderProducer = "orvalegen";
inline constexpr std::uint64_t kPalmSeed = 0x70616c6d;      // "palm"
inline constexpr std::uint64_t kLandmarkSeed = 0x6c6d726b;  // "lmrk"

// Weights and biases uniform in +-1/sqrt(fan-in), PReLU slopes in 0.05 .. 0.5; every param_id
// takes 9 CBOR bytes. In declaration order.
std::vector<TensorData> placeholder_tensors(std::span<const model::Layer> table,
                                            std::uint64_t seed);

std::vector<std::byte> placeholder_weightpack(std::span<const model::Layer> table,
                                              std::uint64_t seed);

}  // namespace hand_detection
