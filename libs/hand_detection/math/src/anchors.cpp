/*
 * Builds the anchor list one grid at a time: a run of neighbouring layers with equal stride first
 * pools its slots, then a single pass over the cells emits them. An anchor's index therefore
 * follows from its grid, row, column and slot. With fixed_size the computed slot sizes are
 * replaced by 1, yet the number of slots still decides how many anchors a cell gets.
 */
#include "hand_detection/math/anchors.h"

#include <cmath>
#include <cstddef>

namespace hand_detection::math {
namespace {

struct Slot {
  double width = 0, height = 0;
};

// Linear from min_scale to max_scale over the layers; a single layer takes the mean, as layers - 1
// would divide by zero. The palm options give about 0.148, 0.349, 0.549 and 0.75.
double layer_scale(const AnchorOptions& o, std::size_t layer) {
  const std::size_t layers = o.strides.size();
  if (layers == 1) return (o.min_scale + o.max_scale) / 2;
  return o.min_scale +
         (o.max_scale - o.min_scale) * static_cast<double>(layer) / static_cast<double>(layers - 1);
}

// The ratio is width over height, and the area stays scale squared.
void add_slot(std::vector<Slot>& slots, double ratio, double scale) {
  const double root = std::sqrt(ratio);
  slots.push_back({scale * root, scale / root});
}

}  // namespace

// At 192 x 192, stride 8 gives 24 * 24 cells of 2 slots (1152) and the three 16s share 12 * 12
// cells of 6 slots (864), 2016 together.
AnchorOptions palm_anchor_options(std::int32_t input_height, std::int32_t input_width) {
  return {
      .strides = {8, 16, 16, 16},
      .aspect_ratios = {1.0},
      .min_scale = 0.1484375,
      .max_scale = 0.75,
      .offset_x = 0.5,
      .offset_y = 0.5,
      .interpolated_ratio = 1.0,
      .input_height = input_height,
      .input_width = input_width,
      .reduce_lowest_layer = false,
      .fixed_size = true,
  };
}

std::vector<Anchor> generate_anchors(const AnchorOptions& o) {
  std::vector<Anchor> anchors;
  const std::size_t layers = o.strides.size();
  std::size_t layer = 0;
  while (layer < layers) {
    std::vector<Slot> slots;
    std::size_t last = layer;
    while (last < layers && o.strides[last] == o.strides[layer]) {
      const double scale = layer_scale(o, last);
      if (last == 0 && o.reduce_lowest_layer) {
        add_slot(slots, 1.0, 0.1);
        add_slot(slots, 2.0, scale);
        add_slot(slots, 0.5, scale);
      } else {
        for (double ratio : o.aspect_ratios)
          add_slot(slots, ratio, scale);
        if (o.interpolated_ratio > 0) {
          // The last layer has no successor, so 1.0 stands in for the next scale.
          const double next = last == layers - 1 ? 1.0 : layer_scale(o, last + 1);
          add_slot(slots, o.interpolated_ratio, std::sqrt(scale * next));
        }
      }
      ++last;
    }
    const double stride = o.strides[layer];
    const auto rows = static_cast<std::int64_t>(std::ceil(o.input_height / stride));
    const auto columns = static_cast<std::int64_t>(std::ceil(o.input_width / stride));
    for (std::int64_t y = 0; y < rows; ++y)
      for (std::int64_t x = 0; x < columns; ++x)
        for (const Slot& slot : slots)
          anchors.push_back({
              .x = (static_cast<double>(x) + o.offset_x) / static_cast<double>(columns),
              .y = (static_cast<double>(y) + o.offset_y) / static_cast<double>(rows),
              .width = o.fixed_size ? 1.0 : slot.width,
              .height = o.fixed_size ? 1.0 : slot.height,
          });
    layer = last;
  }
  return anchors;
}

}  // namespace hand_detection::math
