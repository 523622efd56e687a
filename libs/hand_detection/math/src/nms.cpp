/*
 * Greedy suppression in score order in which absorbed boxes still count, through a score-weighted
 * mean. Each result carries the index of the box that kept its group, and to_palm_regions looks
 * the rotation up by that index, so the candidates must be in the same order as the boxes that
 * were suppressed.
 */
#include "hand_detection/math/nms.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hand_detection::math {
namespace {

// max(v, 0) with NaN as 0.
double non_negative(double v) {
  return v > 0.0 ? v : 0.0;
}

// An inverted box has area 0, not the positive product of two negative sides.
double area(const Box& b) {
  return non_negative(b.x2 - b.x1) * non_negative(b.y2 - b.y1);
}

}  // namespace

std::vector<std::size_t> score_order(std::span<const double> scores) {
  std::vector<std::size_t> order(scores.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order,
                           [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
  return order;
}

void sort_by_score(std::vector<PalmRegion>& regions) {
  std::ranges::stable_sort(
      regions, [](const PalmRegion& a, const PalmRegion& b) { return a.score > b.score; });
}

std::vector<MergedDetection> non_max_suppression(std::span<const Box> boxes,
                                                 std::span<const double> scores,
                                                 std::size_t max_detections, double iou_threshold) {
  std::vector<MergedDetection> result;
  // Surplus entries of the longer span are ignored.
  const std::size_t n = std::min(boxes.size(), scores.size());
  if (n == 0 || max_detections == 0) return result;
  const std::vector<std::size_t> order = score_order(scores.first(n));
  std::vector<double> areas(n);
  for (std::size_t i = 0; i < n; ++i)
    areas[i] = area(boxes[i]);
  // Indexed by position in the score order, unlike areas, which goes by box index.
  std::vector<bool> suppressed(n, false);
  for (std::size_t p = 0; p < n; ++p) {
    if (suppressed[p]) continue;
    const std::size_t top = order[p];
    // Overlap is measured against this box, not the running mean, so a group can't drift as it
    // grows.
    const Box& t = boxes[top];
    const double s = scores[top];
    double w = s, x1 = t.x1 * s, y1 = t.y1 * s, x2 = t.x2 * s, y2 = t.y2 * s;
    for (std::size_t q = p + 1; q < n; ++q) {
      if (suppressed[q]) continue;
      const std::size_t other = order[q];
      const Box& o = boxes[other];
      const double inter = non_negative(std::min(t.x2, o.x2) - std::max(t.x1, o.x1)) *
                           non_negative(std::min(t.y2, o.y2) - std::max(t.y1, o.y1));
      // The small term keeps two boxes without area at 0 / 1e-7 = 0 instead of 0 / 0.
      const double iou = inter / ((areas[top] + areas[other] - inter) + 0.0000001);
      // Negated so that a NaN IoU leaves the box unabsorbed, as an equal one does.
      if (!(iou > iou_threshold)) continue;
      suppressed[q] = true;
      const double so = scores[other];
      w += so;
      x1 += o.x1 * so;
      y1 += o.y1 * so;
      x2 += o.x2 * so;
      y2 += o.y2 * so;
    }
    // Corners 0 and 1 with scores 0.9 and 0.6 give 0.6 / 1.5 = 0.4. The score stays that of the
    // top box, not the sum.
    result.push_back({x1 / w, y1 / w, x2 / w, y2 / w, top, s});
    if (result.size() == max_detections) break;
  }
  return result;
}

std::vector<PalmRegion> to_palm_regions(std::span<const MergedDetection> detections,
                                        std::span<const PalmRegion> candidates,
                                        std::int32_t frame_width, std::int32_t frame_height) {
  std::vector<PalmRegion> regions;
  regions.reserve(detections.size());
  // A double, so that the divisions below keep their fractions.
  const double longer = std::max(frame_width, frame_height);
  for (const MergedDetection& d : detections) {
    regions.push_back({
        .size = std::fmax(d.x2 - d.x1, d.y2 - d.y1) / longer,
        .rotation = candidates[d.index].rotation,
        .center_x = (d.x1 + d.x2) * 0.5 / frame_width,
        .center_y = (d.y1 + d.y2) * 0.5 / frame_height,
        .score = d.score,
    });
  }
  return regions;
}

}  // namespace hand_detection::math
