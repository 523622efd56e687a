#pragma once

// Whether the menu's texts can be drawn: every character of the recorded controls in each of the
// menu's fonts, and no replacement character in the drawn frame.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_fonts.h"

namespace orvale::testing {

// Each character of the controls' labels and shown texts that one of the fonts lacks, as
// "U+<hex> of <path>".
inline std::vector<std::string> characters_without_glyphs(
    const std::vector<controller_ui::RecordedControl>& controls,
    const controller_ui::UiFonts& fonts) {
  std::vector<std::string> missing;
  for (const controller_ui::RecordedControl& control : controls) {
    for (const std::string& text : {control.label, control.shown}) {
      const char* at = text.c_str();
      const char* end = at + text.size();
      while (at < end) {
        unsigned int code = 0;
        at += ImTextCharFromUtf8(&code, at, end);
        for (ImFont* font : {fonts.tiny, fonts.small, fonts.body, fonts.launcher, fonts.heading}) {
          if (font->FindGlyphNoFallback(static_cast<ImWchar>(code)) == nullptr)
            missing.push_back(fmt::format("U+{:X} of {}", code, control.path));
        }
      }
    }
  }
  return missing;
}

// Whether the last drawn UI frame shows the replacement character U+FFFD.
inline bool replacement_character_drawn(const controller_ui::UiFonts& fonts) {
  const ImFontGlyph* replacement = fonts.body->FindGlyphNoFallback(0xFFFD);
  if (replacement == nullptr) {
    ADD_FAILURE() << "the fonts have no replacement character";
    return false;
  }
  const ImDrawData& data = *ImGui::GetDrawData();
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawVert& vertex : data.CmdLists[list]->VtxBuffer) {
      if (vertex.uv.x == replacement->U0 && vertex.uv.y == replacement->V0) return true;
    }
  }
  return false;
}

// Both checks, each failure named.
inline void expect_every_glyph(const controller_ui::UiFonts& fonts,
                               const std::vector<controller_ui::RecordedControl>& controls) {
  EXPECT_EQ(characters_without_glyphs(controls, fonts), std::vector<std::string>{});
  EXPECT_FALSE(replacement_character_drawn(fonts));
}

}  // namespace orvale::testing
