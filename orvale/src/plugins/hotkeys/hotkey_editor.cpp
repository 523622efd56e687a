#include "plugins/hotkeys/hotkey_editor.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "controller_ui/editor_row.h"
#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_scope.h"
#include "data/key_capture.h"
#include "logging/print_line.h"
#include "plugins/hotkeys/binding_labels.h"

namespace orvale::controller_ui {
namespace {

using common_kvo::HotKeyAction;
using input_keys::HookMouseButton;
using persistent_resources::GlobalHotKeys;
using MouseChoice = std::optional<HookMouseButton>;

constexpr std::array<ActionTexts, 4> hotkey_texts = {{
    {"Back to Orvale", "Return focus to Orvale window"},
    {"Bring App To CurrentDisplay", "Bring the app to your current display"},
    {"Recenter", "Recenter the cursor"},
    {"Toggle 3DOF tracking", "Turn on/off glasses 3DOF tracking"},
}};

constexpr float drop_down_width = 140.0f;

const std::vector<DropDownEntry<MouseChoice>>& mouse_choices() {
  static const std::vector<DropDownEntry<MouseChoice>> choices = [] {
    std::vector<DropDownEntry<MouseChoice>> made{{"Left", HookMouseButton::Left},
                                                 {"Right", HookMouseButton::Right},
                                                 {"Middle", HookMouseButton::Middle}};
    for (std::uint32_t number = 0; number <= 6; ++number)
      made.push_back({fmt::format("Other ({})", number), HookMouseButton::unknown(number)});
    made.push_back({"Not set", std::nullopt});
    return made;
  }();
  return choices;
}

// "Not set" without a list; an empty list gives an empty text.
std::string hotkey_text(const GlobalHotKeys& table, HotKeyAction action) {
  const auto entry = table.hotkeys.find(action);
  if (entry == table.hotkeys.end() || !entry->second) return "Not set";
  return plugins::hotkeys::key_combination_text(*entry->second);
}

MouseChoice mouse_shortcut(const GlobalHotKeys& table, HotKeyAction action) {
  const auto entry = table.mouse_shortcuts.find(action);
  return entry == table.mouse_shortcuts.end() ? std::nullopt : entry->second;
}

void keyboard_part(HotKeyAction action, Persisted<GlobalHotKeys>& hot_keys, data::UiState& state) {
  if (data::editing_hotkey(state) != action) {
    if (menu_button(edit_text, ButtonSize::Small, Accent::Blue).clicked)
      data::start_editing(state, action);
    ImGui::SameLine();
    label(hotkey_text(hot_keys.get(), action));
    return;
  }
  const bool clear = menu_button(clear_text, ButtonSize::Small, Accent::Red).clicked;
  ImGui::SameLine();
  const bool cancel = menu_button(cancel_text, ButtonSize::Small, Accent::Amber).clicked;
  ImGui::SameLine();
  const bool save = menu_button(save_text, ButtonSize::Small, Accent::Green).clicked;
  ImGui::SameLine();
  label(plugins::hotkeys::format_key_combination(state.captured_keys),
        {.color = captured_keys_color});
  if (save) {
    hot_keys.get_mut().hotkeys[action] = state.captured_keys;
    (void)hot_keys.persist();
  } else if (clear) {
    hot_keys.get_mut().hotkeys.erase(action);
    (void)hot_keys.persist();
  }
  if (save || cancel || clear) data::end_editing(state);
}

void mouse_part(HotKeyAction action, Persisted<GlobalHotKeys>& hot_keys) {
  MouseChoice chosen = mouse_shortcut(hot_keys.get(), action);
  const std::string id = fmt::format("mouse_button_{}", json::debug_text(action));
  // Tall enough for every choice.
  const float list_height =
      ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(mouse_choices().size()) +
      2 * ImGui::GetStyle().WindowPadding.y;
  ImGui::SetNextItemWidth(drop_down_width);
  if (drop_down<MouseChoice>(id, plugins::hotkeys::mouse_button_label(chosen), mouse_choices(),
                             chosen, list_height)
          .changed) {
    logging::print_line(fmt::format("Mouse shortcut changed to: {}", json::debug_text(chosen)));
    hot_keys.get_mut().mouse_shortcuts[action] = chosen;
    (void)hot_keys.persist();
  }
}

float keyboard_part_width(HotKeyAction action, const GlobalHotKeys& table,
                          const data::UiState& state) {
  if (data::editing_hotkey(state) != action)
    return items_width({button_width(edit_text), text_width(hotkey_text(table, action))});
  return items_width({button_width(clear_text), button_width(cancel_text), button_width(save_text),
                      text_width(plugins::hotkeys::format_key_combination(state.captured_keys))});
}

}  // namespace

void show_hotkey_row(HotKeyAction action, Persisted<GlobalHotKeys>& hot_keys,
                     data::UiState& state) {
  const ActionTexts& texts = hotkey_texts.at(static_cast<std::size_t>(action));
  MenuScope scope = menu_scope(json::debug_text(action));
  const float right_width = items_width(
      {keyboard_part_width(action, hot_keys.get(), state), text_width("|"), drop_down_width});
  editor_row(texts, right_width, [&] {
    keyboard_part(action, hot_keys, state);
    ImGui::SameLine();
    label("|", {.color = menu_theme().weak_text});
    ImGui::SameLine();
    mouse_part(action, hot_keys);
  });
}

void show_hotkey_help() {
  label("Supported modifiers: Ctrl, Alt, Shift, Super");
  label("Click on edit to change the hotkey");
  label("Press edit-save to save the hotkey");
  label("Press clear to remove the hotkey");
}

void show_hotkey_tools(Persisted<GlobalHotKeys>& hot_keys, bool& show_hotkey_help) {
  horizontal_row([&](Row& row) {
    row.next();
    if (menu_button("🔄 Reset to Defaults", ButtonSize::Small, Accent::Blue).clicked) {
      (void)hot_keys.revert_to_default();
      (void)hot_keys.persist();
    }
    row.next();
    if (menu_button("ℹ Help", ButtonSize::Small, Accent::Sky).clicked)
      show_hotkey_help = !show_hotkey_help;
  });
}

}  // namespace orvale::controller_ui
