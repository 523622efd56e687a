#pragma once

// Whether a UI frame drew the replacement character U+FFFD, the quad of a glyph the fonts lack.

#include <imgui.h>

namespace orvale::controller_ui::testing {

// False too when the font has no replacement glyph to draw.
inline bool draws_replacement_glyph(const ImDrawData& data, const ImFont& font) {
  const ImFontGlyph* fallback = font.FindGlyphNoFallback(0xFFFD);
  if (fallback == nullptr) return false;
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawVert& vertex : data.CmdLists[list]->VtxBuffer) {
      if (vertex.uv.x == fallback->U0 && vertex.uv.y == fallback->V0) return true;
    }
  }
  return false;
}

}  // namespace orvale::controller_ui::testing
