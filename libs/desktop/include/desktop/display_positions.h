#pragma once

#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "common_kvo/rendering_window.h"
#include "desktop/display_settings.h"

namespace desktop {

// The desired desktop position (x, y) of each display's top-left corner.
using DisplayPositions =
    std::unordered_map<common_kvo::DisplayFinder, std::pair<std::int32_t, std::int32_t>>;

// Moves every attached display that a finder names (by device name) to its position, then
// applies the changes together; nothing is applied once one display fails. True when every
// change was staged and applied. Reports each step on `out`, one line each.
bool set_display_positions(DisplaySettings& settings, const DisplayPositions& positions,
                           std::ostream& out);

}  // namespace desktop
