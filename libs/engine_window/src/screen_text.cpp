/*
 * Draws the visible ScreenText entries onto ImGui's foreground list, above the UI's windows. It
 * needs an open ImGui frame, which the UI pass provides.
 */
#include "engine_window/screen_text.h"

#include <imgui.h>

#include "renderer/ui_font.h"

namespace engine_window {

// Returns the top-left corner of the text box, with y growing downwards. For a 100x20 box in an
// 800x600 window and an offset of (10, -10), center gives (360, 280) and bottom_left gives (10,
// 570).
glm::vec2 screen_text_origin(const ScreenText& text, glm::vec2 box, glm::vec2 window) {
  switch (text.anchor) {
    case ScreenAnchor::center:
      return (window - box) * 0.5f + text.offset;
    case ScreenAnchor::bottom_left:
      return glm::vec2(0.0f, window.y - box.y) + text.offset;
    case ScreenAnchor::top_left:
      break;
  }
  return text.offset;
}

void draw_screen_texts(engine::Query<const ScreenText&, const engine::Visibility*> texts) {
  if (texts.empty()) return;
  ImDrawList* foreground = ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  for (auto [text, visibility] : texts) {
    if (visibility != nullptr && *visibility == engine::Visibility::hidden) continue;
    const std::string shown = renderer::ui_text(text.text);
    // Measured with no width limit or wrapping, matching how AddText draws it below.
    const ImVec2 box = font->CalcTextSizeA(text.size, FLT_MAX, 0.0f, shown.c_str());
    const glm::vec2 origin = screen_text_origin(text, {box.x, box.y}, {display.x, display.y});
    const glm::vec4 colour = text.color.to_srgba();
    foreground->AddText(font, text.size, {origin.x, origin.y},
                        ImGui::ColorConvertFloat4ToU32({colour.r, colour.g, colour.b, colour.a}),
                        shown.c_str());
  }
}

}  // namespace engine_window
