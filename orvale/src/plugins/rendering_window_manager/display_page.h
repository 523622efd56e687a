#pragma once

// The Displays section: the corner radius of all panels, each panel's own section (remove, copy,
// curvature, corner radius, position and rotation), the add-display and layout rows, the display
// control and monitor sync switches, the reset and sync buttons and the recenter hints.

#include "controller_ui/main_controls_page.h"

namespace orvale::controller_ui {

void display_page(DisplayPageInputs& page);

// Fills the menu's Displays seam with this page, when the menu is there.
void give_menu_display_page(engine::App& app);

}  // namespace orvale::controller_ui
