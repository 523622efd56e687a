#pragma once

// The centre menu window "Orvale Controls": the section list on the left, the page of the
// selected section on the right.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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
// The listed sections in place: each tab at most once, so a frame's list allocates nothing.
class MenuSections {
 public:
  void add(MenuTab tab) { sections_[count_++] = {tab, section_label(tab)}; }
  const MenuSection* begin() const { return sections_.data(); }
  const MenuSection* end() const { return sections_.data() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  std::array<MenuSection, static_cast<std::size_t>(MenuTab::Advanced) + 1> sections_{};
  std::size_t count_ = 0;
};

// Displays, Glasses, Key Bindings, Advanced, then Scene, Passthrough, Hand Tracking when listed.
MenuSections build_section_list(const SectionConditions& conditions);
// A selected section that is not listed becomes the first listed one.
void keep_selection_listed(MenuTab& selected, std::span<const MenuSection> sections);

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
                                   std::span<const MenuSection> sections,
                                   const std::function<void(MenuTab)>& page_body);

}  // namespace orvale::controller_ui
