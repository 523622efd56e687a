/*
 * Gives the desktop code sizes and rectangles that compare by value; positions are signed, widths
 * and heights are not.
 */
#pragma once

#include <cstdint>

namespace desktop {

struct Dimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const Dimensions&) const = default;
};

// A rectangle of the desktop.
struct Area {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const Area&) const = default;
};

}  // namespace desktop
