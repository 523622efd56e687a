#include "controller_ui/editor_row.h"

#include <algorithm>
#include <string>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_theme.h"
#include "renderer/ui_font.h"

namespace orvale::controller_ui {

float text_width(std::string_view text) {
  const std::string shown = renderer::ui_text(text);
  return ImGui::CalcTextSize(shown.c_str(), nullptr, true).x;
}

float button_width(std::string_view text) {
  return text_width(text) + 2 * ImGui::GetStyle().FramePadding.x;
}

float items_width(std::initializer_list<float> widths) {
  float total = 0.0f;
  for (float width : widths)
    total += width;
  if (widths.size() > 1)
    total += ImGui::GetStyle().ItemSpacing.x * static_cast<float>(widths.size() - 1);
  return total;
}

void editor_row(const ActionTexts& texts, float right_width, const std::function<void()>& right) {
  menu_group([&] {
    const float left = ImGui::GetCursorPosX();
    const float available = ImGui::GetContentRegionAvail().x;
    ImGui::BeginGroup();
    ImGui::Dummy({220.0f, 0.0f});
    label(texts.label);
    label(texts.description, {.size = 12.0f, .color = menu_theme().weak_text});
    ImGui::EndGroup();
    // Short of the group's right margin, and never over the left column.
    constexpr float margin = 6.0f;
    ImGui::SameLine();
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), left + available - right_width - margin));
    ImGui::AlignTextToFramePadding();  // texts level with the buttons
    right();
  });
}

}  // namespace orvale::controller_ui
