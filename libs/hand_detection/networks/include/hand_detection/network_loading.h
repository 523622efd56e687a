#pragma once

// Building both hand networks on the inference device from their weight files, with one run on
// an all-zero input before first use.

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
