#pragma once

// Building both hand networks on each of the inference device's pools from their weight files,
// with two runs on an all-zero input on each pool before first use (the second one timed).

#include <cstddef>
#include <expected>
#include <span>
#include <string>

#include "hand_detection/inference_runtime.h"

namespace hand_detection {

// The trained weight files built into the program.
std::span<const std::byte> embedded_palm_weights();
std::span<const std::byte> embedded_landmark_weights();

// Fails with the reader's description, "Import errors: ..." or "Missing tensors: ...".
std::expected<LoadedNetwork, std::string> load_network(NetworkKind kind,
                                                       std::span<const std::byte> weight_file);

// From the embedded files; a failure ends hand detection with
// "embedded weight file failed to load: " + the description.
std::expected<LoadedNetwork, std::string> load_palm_network();
std::expected<LoadedNetwork, std::string> load_landmark_network();

}  // namespace hand_detection
