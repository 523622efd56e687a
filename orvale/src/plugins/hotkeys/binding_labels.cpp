#include "plugins/hotkeys/binding_labels.h"

#include <fmt/format.h>

#include "json/json.h"

namespace orvale::plugins::hotkeys {

std::string key_combination_text(std::span<const input_keys::KeyboardKey> keys) {
  std::string text;
  for (const input_keys::KeyboardKey& key : keys) {
    if (!text.empty()) text += " + ";
    text += json::debug_text(key);
  }
  return text;
}

std::string format_key_combination(std::span<const input_keys::KeyboardKey> keys) {
  return keys.empty() ? "Press keys..." : key_combination_text(keys);
}

std::optional<std::string> bound_key_text(const persistent_resources::KeyBindings& bindings,
                                          persistent_resources::InputControllerAction action) {
  const auto entry = bindings.find(action);
  if (entry == bindings.end() || entry->second.empty()) return std::nullopt;
  return key_combination_text(entry->second);
}

std::string mouse_button_label(std::optional<input_keys::HookMouseButton> button) {
  if (!button) return "Not set";
  using Kind = input_keys::HookMouseButton::Kind;
  switch (button->kind()) {
    case Kind::Left:
      return "Left Mouse Button";
    case Kind::Right:
      return "Right Mouse Button";
    case Kind::Middle:
      return "Middle Mouse Button";
    case Kind::Unknown:
      break;
  }
  return fmt::format("Mouse Button: {}", button->number());
}

}  // namespace orvale::plugins::hotkeys
