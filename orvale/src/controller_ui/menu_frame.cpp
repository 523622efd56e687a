/*
 * Runs one menu frame in a fixed order (style, launcher, section list, window) and writes changes
 * straight into the caller's variables through the references in `MenuState`.
 */
#include "controller_ui/menu_frame.h"

#include "controller_ui/menu_launcher.h"
#include "controller_ui/menu_theme.h"

namespace orvale::controller_ui {

MenuFrameOutcome draw_menu_frame(const UiFonts& fonts, MenuState state,
                                 const SectionConditions& conditions,
                                 const std::function<void(MenuTab)>& page_body) {
  install_menu_theme(fonts);
  MenuFrameOutcome outcome;
  const LauncherOutcome launcher = draw_menu_launcher(state.menu_position);
  // Flipped before the window call below, so a click counts in the same frame.
  if (launcher.clicked) state.menu_open = !state.menu_open;
  if (launcher.moved_to) {
    state.menu_position = *launcher.moved_to;
    outcome.menu_position_changed = true;
  }
  const MenuSections sections = build_section_list(conditions);
  // Must come before the window, which gets both this selection and this list.
  keep_selection_listed(state.selected, sections);
  outcome.exit_clicked =
      draw_menu_window(state.menu_open, state.selected, sections, page_body).exit_clicked;
  return outcome;
}

}  // namespace orvale::controller_ui
