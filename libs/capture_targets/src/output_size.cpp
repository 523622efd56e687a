/*
 * Holds the arithmetic behind crop areas and reported capture sizes, without any state. Areas come
 * in as doubles, are brought into the 32-bit unsigned range and fitted to the preset, and are
 * rounded to even last so that the final figures are even.
 */
#include "capture_targets/output_size.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace capture_targets {

namespace {

double even_away_from_zero(double value) {
  double floored = std::floor(value);
  // fmod keeps the sign of its first operand, so an odd positive value gains 1 and an odd negative
  // one loses 1.
  return floored + std::fmod(floored, 2.0);
}

// Truncation towards zero, with negative and NaN values as 0 and large ones saturated.
std::uint32_t to_u32(double value) {
  // Written as a negation because any comparison with NaN is false, which sends NaN to 0 too.
  if (!(value > 0.0)) return 0;
  constexpr double largest = std::numeric_limits<std::uint32_t>::max();
  // The range is checked first, since casting a double that does not fit is undefined.
  return value >= largest ? std::numeric_limits<std::uint32_t>::max()
                          : static_cast<std::uint32_t>(value);
}

std::uint32_t even(std::uint32_t value) {
  return value & ~1u;
}

}  // namespace

CaptureArea even_crop_area(const CaptureArea& requested) {
  return {even_away_from_zero(requested.x), even_away_from_zero(requested.y),
          even_away_from_zero(requested.width), even_away_from_zero(requested.height)};
}

desktop::Dimensions output_frame_size(const CaptureArea& area, common_kvo::Resolution resolution) {
  const std::uint32_t width = to_u32(area.width);
  const std::uint32_t height = to_u32(area.height);
  auto preset = common_kvo::preset_width(resolution);
  if (!preset) return {even(width), even(height)};
  // A zero height needs no check of its own: the aspect becomes infinite or NaN, and the scaled
  // height ends up as 0.
  const float aspect = static_cast<float>(area.width) / static_cast<float>(area.height);
  const float scaled_height = std::floor(static_cast<float>(*preset) / aspect);
  // 3440 x 1440 at a preset width of 1920 scales to 803.7, floored to 803 and evened to 802. For
  // 800 x 600 the scaled height would be 1440, so the minimum keeps 600 and nothing is enlarged.
  return {even(std::min(*preset, width)), even(std::min(to_u32(scaled_height), height))};
}

desktop::Dimensions scaled_output_size(desktop::Dimensions target,
                                       common_kvo::Resolution resolution) {
  return output_frame_size(
      {0, 0, static_cast<double>(target.width), static_cast<double>(target.height)}, resolution);
}

}  // namespace capture_targets
