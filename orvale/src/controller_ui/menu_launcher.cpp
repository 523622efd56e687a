/*
 * Draws the launcher button in its own bare window and tells a click from a drag. The caller owns
 * the position: it comes in each frame, is clamped, may follow a drag, and goes back through
 * `moved_to`. Only the corner where a drag began is kept between frames, in the window's ImGui
 * storage.
 */
#include "controller_ui/menu_launcher.h"

#include <algorithm>

#include <imgui_internal.h>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_theme.h"

namespace orvale::controller_ui {
namespace {

// Keeps the whole launcher inside the work area.
ImVec2 inside_work_area(ImVec2 position) {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  const ImVec2 low = viewport.WorkPos;
  // `std::clamp` needs low <= high. In a work area 30 wide starting at 0, 30 - 40 gives -10, which
  // is raised to 0.
  const ImVec2 high{std::max(low.x, viewport.WorkPos.x + viewport.WorkSize.x - launcher_size.x),
                    std::max(low.y, viewport.WorkPos.y + viewport.WorkSize.y - launcher_size.y)};
  return {std::clamp(position.x, low.x, high.x), std::clamp(position.y, low.y, high.y)};
}

}  // namespace

void bring_menu_launcher_to_front() {
  // The lookup gives null until the launcher has been drawn once.
  if (ImGuiWindow* window = ImGui::FindWindowByName("ar_menu_launcher")) {
    ImGui::BringWindowToDisplayFront(window);
  }
}

LauncherOutcome draw_menu_launcher(ImVec2 position) {
  LauncherOutcome outcome;
  ImVec2 corner = inside_work_area(position);
  ImGui::SetNextWindowPos(corner, ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1.0f, 1.0f});
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                     ImGuiWindowFlags_AlwaysAutoResize |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::Begin("ar_menu_launcher", nullptr, flags);
  // `Begin` has read the three values by now; popping here keeps them off the button.
  ImGui::PopStyleVar(3);
  ImGui::PushFont(menu_fonts().launcher);
  const bool released = plain_button("⚙", launcher_size).clicked;
  ImGui::PopFont();
  ImGuiIO& io = ImGui::GetIO();
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID from_x = ImGui::GetID("drag_from_x");
  const ImGuiID from_y = ImGui::GetID("drag_from_y");
  const float threshold = io.MouseDragThreshold;
  if (ImGui::IsItemActivated()) {
    // Where the drag started from.
    storage.SetFloat(from_x, corner.x);
    storage.SetFloat(from_y, corner.y);
  }
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, threshold)) {
    const ImVec2 drag = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, threshold);
    // Adds the whole drag to the starting corner instead of summing frame steps: from x 100, a
    // drag of 30 gives 130. Clamping therefore loses nothing when the pointer overshoots an edge
    // and returns.
    corner = inside_work_area(
        {storage.GetFloat(from_x, corner.x) + drag.x, storage.GetFloat(from_y, corner.y) + drag.y});
    ImGui::SetWindowPos(corner);
  }
  // A press that went past the threshold was a drag, also when it came back.
  outcome.clicked = released && io.MouseDragMaxDistanceSqr[0] < threshold * threshold;
  ImGui::End();
  bring_menu_launcher_to_front();
  // Also true without a drag, when clamping alone moved the corner.
  if (corner.x != position.x || corner.y != position.y) outcome.moved_to = corner;
  return outcome;
}

}  // namespace orvale::controller_ui
