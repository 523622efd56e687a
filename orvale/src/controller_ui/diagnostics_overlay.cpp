#include "controller_ui/diagnostics_overlay.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_launcher.h"
#include "controller_ui/menu_scope.h"
#include "controller_ui/menu_theme.h"

namespace orvale::controller_ui {
namespace {

constexpr float background_alpha = 0.75f;
constexpr float title_size = 12.0f;
constexpr float row_size = 10.0f;

}  // namespace

DiagnosticsOverlayOutcome draw_diagnostics_overlay(std::string_view id, std::string_view title,
                                                   const std::vector<data::DiagnosticsRow>& rows,
                                                   data::DiagnosticsOverlayPlacement& placement,
                                                   std::chrono::nanoseconds now) {
  DiagnosticsOverlayOutcome outcome;
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(
      {viewport.Pos.x + viewport.Size.x - placement.right, viewport.Pos.y + placement.top},
      ImGuiCond_Always, {1.0f, 0.0f});
  ImGui::SetNextWindowBgAlpha(background_alpha);
  const std::string window_id = "##diagnostics_overlay_" + std::string(id);
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                     ImGuiWindowFlags_AlwaysAutoResize |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::Begin(window_id.c_str(), nullptr, flags);
  {
    MenuScope scope = menu_scope(id);
    outcome.pressed = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                      ImGui::IsMouseClicked(ImGuiMouseButton_Left);

    // The header: the title over an invisible button as wide as the table.
    const ImVec2 header_at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 120.0f);
    ImGui::InvisibleButton("header", {width, title_size + 6.0f});
    if (ImGui::IsItemActivated()) placement.header_pressed_at = now;
    // The pointer's movement before the press is no drag.
    if (ImGui::IsItemActive() && !ImGui::IsItemActivated()) {
      const ImVec2 delta = ImGui::GetIO().MouseDelta;
      placement.right -= delta.x;
      placement.top += delta.y;
    }
    if (ImGui::IsItemDeactivated() && now - placement.header_pressed_at <= overlay_click_hold) {
      placement.collapsed = !placement.collapsed;
    }
    ImGui::SetCursorScreenPos({header_at.x, header_at.y + 3.0f});
    label(title, {.size = title_size});
    ImGui::SetCursorScreenPos({header_at.x, header_at.y + title_size + 6.0f});
    ImGui::Dummy({0.0f, 0.0f});

    if (!placement.collapsed &&
        ImGui::BeginTable("rows", 2,
                          ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings)) {
      for (const data::DiagnosticsRow& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        label(row.label, {.size = row_size});
        ImGui::TableSetColumnIndex(1);
        MenuScope value_scope = menu_scope(row.label);
        label(row.value, {.size = row_size});
      }
      ImGui::EndTable();
    }
  }
  // Overlays are in front of the menu window in the order they are drawn, the launcher last.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::End();
  bring_menu_launcher_to_front();
  return outcome;
}

}  // namespace orvale::controller_ui
