#pragma once

// A diagnostics overlay drawn with ImGui: a header with the title over a two-column table of
// rows, placed by its right and top offsets from the window's edges. Dragging the header moves
// it, a short click on the header folds the rows away and back, a press anywhere on it asks to
// bring it in front of the other overlays.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "data/diagnostics_overlay.h"

namespace orvale::controller_ui {

// Presses held at most this long on the header are clicks.
inline constexpr std::chrono::nanoseconds overlay_click_hold{250'000'000};

struct DiagnosticsOverlayOutcome {
  bool pressed = false;  // bring this overlay to the front
};

// Drawn after the menu: in front of its window, in the order drawn, behind the launcher. `id`
// tells overlays apart; `now` is the frame clock's elapsed time, which times the header's
// presses.
DiagnosticsOverlayOutcome draw_diagnostics_overlay(std::string_view id, std::string_view title,
                                                   const std::vector<data::DiagnosticsRow>& rows,
                                                   data::DiagnosticsOverlayPlacement& placement,
                                                   std::chrono::nanoseconds now);

}  // namespace orvale::controller_ui
