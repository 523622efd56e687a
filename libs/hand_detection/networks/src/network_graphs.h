#pragma once

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "compiled_graph.h"

namespace hand_detection::model {

// Both take the parameters in declaration order, as filled from a weight file.
namespace hand_detection {
std::expected<std::unique_ptr<CompiledGraph>, std::string> build_palm_network(
    std::vector<std::vector<float>> parameters, pthreadpool_t device);
}

namespace hand_landmark_full {
std::expected<std::unique_ptr<CompiledGraph>, std::string> build_landmark_network(
    std::vector<std::vector<float>> parameters, pthreadpool_t device);
}

}  // namespace hand_detection::model
