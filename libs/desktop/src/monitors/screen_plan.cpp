#include "monitors/screen_plan.h"

#include <algorithm>

#include <fmt/format.h>

namespace desktop::screen_plan {
namespace {

std::int64_t right_edge(const Area& area) {
  return std::int64_t(area.x) + area.width;
}

std::int64_t bottom_edge(const Area& area) {
  return std::int64_t(area.y) + area.height;
}

}  // namespace

std::expected<Placement, std::string> place_right_of(std::span<const Area> taken,
                                                     const Limits& limits, std::uint32_t width,
                                                     std::uint32_t height) {
  std::int64_t x = 0;
  for (const Area& area : taken)
    x = std::max(x, right_edge(area));
  const std::int64_t needed_width = std::max<std::int64_t>(limits.current.width, x + width);
  const std::int64_t needed_height = std::max<std::uint32_t>(limits.current.height, height);
  if (needed_width > limits.largest.width || needed_height > limits.largest.height) {
    return std::unexpected(fmt::format(
        "the X screen cannot grow to {}x{} for a {}x{} monitor: its largest size is {}x{}",
        needed_width, needed_height, width, height, limits.largest.width, limits.largest.height));
  }
  return Placement{
      {static_cast<std::int32_t>(x), 0, width, height},
      {static_cast<std::uint32_t>(needed_width), static_cast<std::uint32_t>(needed_height)}};
}

Dimensions size_for(std::span<const Area> kept, Dimensions floor, const Limits& limits) {
  std::int64_t width = std::max(floor.width, limits.smallest.width);
  std::int64_t height = std::max(floor.height, limits.smallest.height);
  for (const Area& area : kept) {
    width = std::max(width, right_edge(area));
    height = std::max(height, bottom_edge(area));
  }
  return {static_cast<std::uint32_t>(std::min<std::int64_t>(width, limits.current.width)),
          static_cast<std::uint32_t>(std::min<std::int64_t>(height, limits.current.height))};
}

}  // namespace desktop::screen_plan
