#pragma once

// System-wide hotkeys and mouse shortcuts, kept in "global_keybindings". An entry without a value
// leaves its action without a key combination (or mouse button).

#include <map>
#include <optional>
#include <vector>

#include "common_kvo/hot_key_action.h"
#include "input_keys/keyboard_key.h"
#include "input_keys/mouse_buttons.h"
#include "json/json.h"

namespace persistent_resources {

// Written in the order of the actions.
using HotKeys =
    std::map<common_kvo::HotKeyAction, std::optional<std::vector<input_keys::KeyboardKey>>>;
using MouseShortcuts =
    std::map<common_kvo::HotKeyAction, std::optional<input_keys::HookMouseButton>>;

struct GlobalHotKeys {
  HotKeys hotkeys;
  MouseShortcuts mouse_shortcuts;
  friend bool operator==(const GlobalHotKeys&, const GlobalHotKeys&) = default;
};

// BackToOrvale on SuperLeft + KeyE and on the middle button; the other three actions unbound.
GlobalHotKeys default_global_hotkeys();

}  // namespace persistent_resources

template <>
struct json::Describe<persistent_resources::GlobalHotKeys> {
  using T = persistent_resources::GlobalHotKeys;
  static constexpr std::string_view name = "GlobalHotKeys";
  static constexpr auto fields = std::tuple{json::field("hotkeys", &T::hotkeys),
                                            json::field("mouse_shortcuts", &T::mouse_shortcuts)};
};
