#pragma once

// Placeholder palm weights whose heads ignore the picture: every anchor scores well above any
// threshold and proposes an upright palm of 20 input pixels, so the landmark stage runs.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "hand_detection/network_layers.h"
#include "hand_detection/placeholder_weights.h"

namespace hand_detection::testing {

inline std::vector<std::byte> palm_probe_weights() {
  using model::Layer;
  using model::Role;
  auto tensors = placeholder_tensors(model::hand_detection::layers(), kPalmSeed);
  for (const Layer& l : model::hand_detection::layers()) {
    if (l.role != Role::Head) continue;
    for (TensorData& t : tensors) {
      if (t.name == l.name + ".weight") std::ranges::fill(t.values, 0.0f);
      if (t.name != l.name + ".bias") continue;
      for (std::size_t i = 0; i < t.values.size(); ++i) {
        const std::size_t k = i % model::hand_detection::kBoxValues;
        t.values[i] = l.output == 1 ? 5.0f : k == 2 || k == 3 ? 20.0f : k == 9 ? -20.0f : 0.0f;
      }
    }
  }
  return write_weightpack(tensors, kPlaceholderProducer);
}

}  // namespace hand_detection::testing
