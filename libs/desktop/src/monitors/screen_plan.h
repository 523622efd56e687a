#pragma once

// Where a virtual monitor goes and the screen sizes that follow, without the server.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "desktop/virtual_monitors.h"

namespace desktop::screen_plan {

struct Limits {
  Dimensions current;
  Dimensions smallest;
  Dimensions largest;
};

struct Placement {
  Area area;
  Dimensions screen;
  bool operator==(const Placement&) const = default;
};

// A monitor of width x height at the top, right of every area; the screen at least as large as
// now and holding it. An error naming the sizes when that is beyond the largest screen.
std::expected<Placement, std::string> place_right_of(std::span<const Area> taken,
                                                     const Limits& limits, std::uint32_t width,
                                                     std::uint32_t height);

// The screen for the areas kept: from the origin to their right and bottom edges, at least
// `floor` and the smallest screen, at most the screen now.
Dimensions size_for(std::span<const Area> kept, Dimensions floor, const Limits& limits);

}  // namespace desktop::screen_plan
