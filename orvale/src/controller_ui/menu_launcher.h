#pragma once

// The gear over the scene that opens and closes the menu window, and can be dragged anywhere.

#include <optional>

#include <imgui.h>

namespace orvale::controller_ui {

inline const ImVec2 launcher_size{40.0f, 40.0f};  // at least

struct LauncherOutcome {
  bool clicked = false;  // a press released without dragging: toggle the menu
  // The launcher's corner when it differs (exactly) from the position asked: store and save it.
  std::optional<ImVec2> moved_to;
};

// The area "ar_menu_launcher" at `position` (its top-left corner), in front of every window,
// with the "⚙" button at 18 px. A press moved past ImGui's drag threshold drags the area and is
// no click. A position that would put the launcher outside the work area is moved inside.
LauncherOutcome draw_menu_launcher(ImVec2 position);
// Puts the launcher in front of every window again; windows fronted after it call this.
void bring_menu_launcher_to_front();

}  // namespace orvale::controller_ui
