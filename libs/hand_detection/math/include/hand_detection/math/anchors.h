#pragma once

// The fixed anchor grid the palm network's output rows are decoded against: anchor i stands for
// row i.

#include <cstdint>
#include <vector>

namespace hand_detection::math {

struct AnchorOptions {
  std::vector<std::int32_t> strides;
  std::vector<double> aspect_ratios;
  double min_scale = 0;
  double max_scale = 0;
  double offset_x = 0.5;
  double offset_y = 0.5;
  double interpolated_ratio = 0;  // 0 or less: no extra anchor per layer
  std::int32_t input_height = 0;
  std::int32_t input_width = 0;
  bool reduce_lowest_layer = false;
  bool fixed_size = false;
};

// Centre as fractions of the input's width and height.
struct Anchor {
  double x = 0, y = 0, width = 0, height = 0;
};

// The palm network's options: 2016 anchors.
AnchorOptions palm_anchor_options(std::int32_t input_height, std::int32_t input_width);

// Neighbouring layers of equal stride form one grid (rows and columns rounded up); within it the
// anchors go row by row, column by column, all slots of a cell together.
std::vector<Anchor> generate_anchors(const AnchorOptions& options);

}  // namespace hand_detection::math
