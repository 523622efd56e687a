#pragma once

// The menu's fonts: DejaVu Sans with Symbola's symbols and pictographs, at the five sizes the
// menu draws in, all in the UI context's one atlas.

#include <array>
#include <expected>
#include <string>

#include <imgui.h>

#include "renderer/ui_context.h"

namespace orvale::controller_ui {

// The sizes in pixels, in atlas order; the first (16) is ImGui's default font.
inline constexpr std::array<float, 5> menu_font_sizes{16.0f, 10.0f, 12.0f, 18.0f, 20.0f};

struct UiFonts {
  ImFont* tiny = nullptr;      // 10 px
  ImFont* small = nullptr;     // 12 px
  ImFont* body = nullptr;      // 16 px
  ImFont* launcher = nullptr;  // 18 px
  ImFont* heading = nullptr;   // 20 px

  // The fonts of a context made with `menu_ui_options`; an error names a missing size.
  static std::expected<UiFonts, std::string> of(const renderer::UiContext& context);
};

// The UI context options that load the menu's fonts.
renderer::UiOptions menu_ui_options(renderer::UiOptions options = {});

}  // namespace orvale::controller_ui
