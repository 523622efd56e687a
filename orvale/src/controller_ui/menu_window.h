#pragma once

// The centre menu window "Orvale Controls": the section list on the left, the page of the
// selected section on the right.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace orvale::controller_ui {

enum class MenuTab : std::uint8_t {
  Displays,
  Glasses,
  Scene,
  Passthrough,
  HandTracking,
  KeyBindings,
  Advanced,
};

struct MenuSection {
  MenuTab tab;
  std::string_view label;
};

std::string_view section_label(MenuTab tab);
std::string_view page_title(MenuTab tab);

// What decides which sections are listed in this frame.
struct SectionConditions {
  bool scene_entity_exists = false;
  bool passthrough_mode = false;
  bool hand_tracking = false;
};
// Displays, Glasses, Key Bindings, Advanced, then Scene, Passthrough, Hand Tracking when listed.
std::vector<MenuSection> build_section_list(const SectionConditions& conditions);
// A selected section that is not listed becomes the first listed one.
void keep_selection_listed(MenuTab& selected, const std::vector<MenuSection>& sections);

inline const ImVec2 menu_window_size{940.0f, 680.0f};
inline const ImVec2 menu_window_min_size{940.0f, 520.0f};
// The window's top-left corner: the centre of the main viewport's work area less half the
// default size.
ImVec2 menu_window_position();

struct MenuWindowOutcome {
  bool exit_clicked = false;  // "🚪 Exit": write the success exit
};

// Draws the window while `menu_open`; its close button clears `menu_open` in the same frame. A
// click on a section selects it at once. `page_body` draws the page of the selected section
// inside the card's scroll area.
MenuWindowOutcome draw_menu_window(bool& menu_open, MenuTab& selected,
                                   const std::vector<MenuSection>& sections,
                                   const std::function<void(MenuTab)>& page_body);

}  // namespace orvale::controller_ui
