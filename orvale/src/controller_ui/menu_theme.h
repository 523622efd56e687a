#pragma once

// The menu's theme: the six accent colours and the style installed before every menu frame.

#include <cstdint>

#include <imgui.h>

#include "controller_ui/menu_fonts.h"

namespace orvale::controller_ui {

// In the theme's order.
enum class Accent : std::uint8_t { Blue, Green, Red, Purple, Amber, Sky };

// The accent's colour in the default theme (sRGB, opaque).
ImVec4 accent_color(Accent accent);
// The same, lighter for hovered and darker for held controls.
ImVec4 accent_hovered(Accent accent);
ImVec4 accent_active(Accent accent);

struct MenuTheme {
  float rounding = 6.0f;  // corners of frames, groups and buttons
  float stroke = 1.0f;    // width of a group's frame
  ImVec4 group_fill{0.11f, 0.12f, 0.15f, 1.0f};
  ImVec4 group_stroke{0.24f, 0.26f, 0.31f, 1.0f};
  ImVec4 text{0.90f, 0.92f, 0.95f, 1.0f};
  ImVec4 weak_text{0.60f, 0.63f, 0.68f, 1.0f};
  ImVec4 switch_off{0.30f, 0.32f, 0.37f, 1.0f};
  ImVec4 knob{0.96f, 0.97f, 0.98f, 1.0f};
};
const MenuTheme& menu_theme();

// Sets the current context's style to the theme and makes `fonts` the controls' fonts; run once
// per menu frame, before drawing.
void install_menu_theme(const UiFonts& fonts);
// The fonts of the last install.
const UiFonts& menu_fonts();

}  // namespace orvale::controller_ui
