#pragma once

// The fixed layouts of the basic display set-up, each with its grid of rows and columns.

#include <array>
#include <cstdint>
#include <string_view>

namespace tarn::app {

enum class DisplayFixedSetupType {
  ultrawide219,
  single,
  g1x2,
  g1x3,
  g2x1,
  g2x2,
  g2x3,
  g3x2,
  g3x1,
  g3x3
};

struct DisplayGrid {
  std::int32_t rows = 1;
  std::int32_t columns = 1;
  constexpr std::int32_t count() const { return rows * columns; }
  friend constexpr bool operator==(const DisplayGrid&, const DisplayGrid&) = default;
};

constexpr DisplayGrid grid_of(DisplayFixedSetupType type) {
  constexpr std::array<DisplayGrid, 10> grids = {
      {{1, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 2}, {3, 1}, {3, 3}}};
  return grids[static_cast<std::size_t>(type)];
}

// The ultrawide layout always uses one 2560 x 1080 display.
inline constexpr std::uint32_t kUltrawideWidth = 2560;
inline constexpr std::uint32_t kUltrawideHeight = 1080;

}  // namespace tarn::app
