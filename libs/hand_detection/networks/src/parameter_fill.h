#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "hand_detection/network_layers.h"
#include "hand_detection/weightpack.h"

namespace hand_detection {

// Every parameter of the table, in declaration order, from the tensor of its path; tensors no
// parameter names are ignored. Fails with "Import errors: " (a shape that differs) before
// "Missing tensors: " (no tensor of that path).
std::expected<std::vector<std::vector<float>>, std::string> fill_parameters(
    std::span<const model::Layer> table, const Weightpack& file);

}  // namespace hand_detection
