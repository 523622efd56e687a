/*
 * Requests the menu's font sizes when the options for a UI context are prepared, then finds the
 * loaded fonts again in that context's atlas by size.
 */
#include "controller_ui/menu_fonts.h"

#include <fmt/core.h>

namespace orvale::controller_ui {

std::expected<UiFonts, std::string> UiFonts::of(const renderer::UiContext& context) {
  const ImFontAtlas& atlas = *context.io().Fonts;
  auto find = [&](float size) -> ImFont* {
    for (ImFont* font : atlas.Fonts) {
      // The exact comparison relies on whole-number sizes, which a float holds without rounding.
      if (font->FontSize == size) return font;
    }
    return nullptr;
  };
  UiFonts fonts{find(10.0f), find(12.0f), find(16.0f), find(18.0f), find(20.0f)};
  for (auto [font, size] : {std::pair{fonts.tiny, 10},
                            {fonts.small, 12},
                            {fonts.body, 16},
                            {fonts.launcher, 18},
                            {fonts.heading, 20}}) {
    // Sizes are checked from smallest to largest, and only the first missing one is named.
    if (font == nullptr) {
      return std::unexpected(fmt::format("the UI context has no {} px menu font", size));
    }
  }
  return fonts;
}

renderer::UiOptions menu_ui_options(renderer::UiOptions options) {
  // Replaces sizes the caller had set; the other options pass through.
  options.font_sizes.assign(menu_font_sizes.begin(), menu_font_sizes.end());
  return options;
}

}  // namespace orvale::controller_ui
