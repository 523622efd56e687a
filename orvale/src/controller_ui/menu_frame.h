#pragma once

// One frame of the menu as `app_menu` draws it: the theme, the launcher, the section list with
// its validity rule, and the centre window while it is open. The menu's state comes in by
// reference (`UiState`'s `menu_open` and `menu_tab`, `AppSettings`' `menu_position`).

#include <functional>

#include <imgui.h>

#include "controller_ui/menu_fonts.h"
#include "controller_ui/menu_window.h"

namespace orvale::controller_ui {

struct MenuState {
  ImVec2& menu_position;
  bool& menu_open;
  MenuTab& selected;
};

struct MenuFrameOutcome {
  bool menu_position_changed = false;  // save the settings at once
  bool exit_clicked = false;           // write the success exit
};

MenuFrameOutcome draw_menu_frame(const UiFonts& fonts, MenuState state,
                                 const SectionConditions& conditions,
                                 const std::function<void(MenuTab)>& page_body);

}  // namespace orvale::controller_ui
