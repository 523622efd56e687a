#pragma once

// Weighted non-maximum suppression of palm boxes and the regions made from what survives.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hand_detection::math {

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The score-weighted mean box of a group, with the index and score of the box that kept it.
struct MergedDetection {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::size_t index = 0;
  double score = 0;
};

// A square hand region: side as a fraction of the frame's longer side, rotation in radians,
// centre as fractions of the frame's width and height. Palm candidates use the same record.
struct PalmRegion {
  double size = 0, rotation = 0, center_x = 0, center_y = 0, score = 0;
};

// Indices by descending score, stable (a comparison with NaN counts as equal).
std::vector<std::size_t> score_order(std::span<const double> scores);

// Sorts regions by descending score, stable.
void sort_by_score(std::vector<PalmRegion>& regions);

// Visits boxes in score order; each one not yet absorbed absorbs every later one whose IoU with
// it, inter / ((area + area' - inter) + 1e-7), is strictly above the threshold. Stops at
// `max_detections` results.
std::vector<MergedDetection> non_max_suppression(std::span<const Box> boxes,
                                                 std::span<const double> scores,
                                                 std::size_t max_detections, double iou_threshold);

// One region per detection: side max(width, height) / the longer frame side, the rotation of the
// candidate that kept the group, the centre normalised to the frame.
std::vector<PalmRegion> to_palm_regions(std::span<const MergedDetection> detections,
                                        std::span<const PalmRegion> candidates,
                                        std::int32_t frame_width, std::int32_t frame_height);

}  // namespace hand_detection::math
