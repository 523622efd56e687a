/*
 * Builds the default shortcuts: the four actions get an entry in both maps, and only BackToOrvale
 * gets a key combination and a mouse button.
 */
#include "persistent_resources/global_hotkeys.h"

namespace persistent_resources {

GlobalHotKeys default_global_hotkeys() {
  using common_kvo::HotKeyAction;
  using input_keys::KeyCode;
  GlobalHotKeys defaults;
  // nullopt keeps an unassigned action in the map, distinct from a missing entry.
  for (auto action : {HotKeyAction::BackToOrvale, HotKeyAction::BringAppToCurrentDisplay,
                      HotKeyAction::Recenter, HotKeyAction::TogglePause3dof}) {
    defaults.hotkeys[action] = std::nullopt;
    defaults.mouse_shortcuts[action] = std::nullopt;
  }
  defaults.hotkeys[HotKeyAction::BackToOrvale] =
      std::vector<input_keys::KeyboardKey>{KeyCode::SuperLeft, KeyCode::KeyE};
  defaults.mouse_shortcuts[HotKeyAction::BackToOrvale] = input_keys::HookMouseButton::Middle;
  return defaults;
}

}  // namespace persistent_resources
