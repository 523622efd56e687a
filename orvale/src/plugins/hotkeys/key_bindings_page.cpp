/*
 * Draws the whole page on each call, from the hotkey rows down to the reset button. Which action
 * is being edited, and the keys captured so far, live in the shared UI state: a row asks that
 * state whether its own action is under edit, and shows either the stored combination with Edit or
 * the captured keys with Save, Cancel and Clear. Stored values are changed through get_mut on the
 * persisted controller and then written with persist, whose result is dropped. The menu gets the
 * page by having its function put into MenuPageSeams.
 */
#include "plugins/hotkeys/key_bindings_page.h"

#include <array>
#include <string>

#include "controller_ui/editor_row.h"
#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_scope.h"
#include "data/key_capture.h"
#include "plugins/hotkeys/binding_labels.h"
#include "plugins/hotkeys/hotkey_editor.h"

namespace orvale::controller_ui {
namespace {

using persistent_resources::InputController;
using persistent_resources::InputControllerAction;

// Looked up by the action's enum value, so the order here must follow InputControllerAction; a
// swapped pair would compile and label the wrong rows.
constexpr std::array<ActionTexts, persistent_resources::kInputControllerActionCount> binding_texts =
    {{
        {"Forward", "Move forward"},
        {"Back", "Move backward"},
        {"Left", "Move left"},
        {"Right", "Move right"},
        {"Up", "Move up"},
        {"Down", "Move down"},
        {"Run", "Hold Run key to move faster"},
        {"Recenter", "Recenter"},
        {"Start Calibration", "Start Calibration"},
        {"Increase Curvature", "Hold a display with mouse to increase curvature"},
        {"Decrease Curvature", "Hold a display with mouse to decrease curvature"},
        {"Sync Displays Positions", "Sync Displays Positions of Orvale and System"},
        {"Toggle Menu", "Open or close the Orvale controls menu"},
    }};

// The pointer to member lets one loop serve sliders that each edit a different field of the
// controller.
struct SliderRow {
  std::string_view label;
  float InputController::*field;
  float min, max;
  int decimals;
};
constexpr std::array<SliderRow, 4> slider_rows = {{
    {"Sensitivity", &InputController::sensitivity, 0.2f, 5.0f, 2},
    {"Rotation Sensitivity", &InputController::rotation_sensitivity, 0.02f, 0.1f, 3},
    {"Walk Speed", &InputController::walk_speed, 1.0f, 10.0f, 1},
    {"Run Speed", &InputController::run_speed, 1.0f, 25.0f, 1},
}};

std::string binding_text(const InputController& controller, InputControllerAction action) {
  return plugins::hotkeys::bound_key_text(controller.key_bindings, action).value_or("Not set");
}

// The captured keys become the binding only on Save; until then the stored combination is
// untouched.
void binding_controls(InputControllerAction action, data::UiState& state,
                      Persisted<InputController>& controller) {
  if (data::editing_key_binding(state) != action) {
    label(binding_text(controller.get(), action));
    ImGui::SameLine();
    if (menu_button(edit_text, ButtonSize::Small, Accent::Blue).clicked)
      data::start_editing(state, action);
    return;
  }
  label(plugins::hotkeys::format_key_combination(state.captured_keys),
        {.color = captured_keys_color});
  ImGui::SameLine();
  // All three buttons are drawn before any click is acted on, so the row keeps its full set of
  // controls in the frame of the click.
  const bool save = menu_button(save_text, ButtonSize::Small, Accent::Green).clicked;
  ImGui::SameLine();
  const bool cancel = menu_button(cancel_text, ButtonSize::Small, Accent::Amber).clicked;
  ImGui::SameLine();
  const bool clear = menu_button(clear_text, ButtonSize::Small, Accent::Red).clicked;
  // Save with nothing captured stores nothing and keeps the old binding, yet still ends the
  // editing below. Emptying a binding takes Clear.
  if (save && !state.captured_keys.empty()) {
    controller.get_mut().key_bindings[action] = state.captured_keys;
    (void)controller.persist();
  } else if (clear) {
    controller.get_mut().key_bindings[action].clear();
    (void)controller.persist();
  }
  // Comes after the store above, which still reads the captured keys.
  if (save || cancel || clear) data::end_editing(state);
}

// Must add up the same items that binding_controls draws in each of its two modes; a button added
// there needs its width here.
float binding_controls_width(InputControllerAction action, const InputController& controller,
                             const data::UiState& state) {
  if (data::editing_key_binding(state) != action)
    return items_width({text_width(binding_text(controller, action)), button_width(edit_text)});
  return items_width({text_width(plugins::hotkeys::format_key_combination(state.captured_keys)),
                      button_width(save_text), button_width(cancel_text),
                      button_width(clear_text)});
}

// The slider edits the field in place and the controller is saved whenever a change is reported,
// so one drag may save several times.
void sliders(Persisted<InputController>& controller) {
  for (const SliderRow& slider : slider_rows) {
    ImGui::SetNextItemWidth(200.0f);
    if (menu_slider(slider.label, controller.get_mut().*slider.field, slider.min, slider.max,
                    slider.decimals)
            .changed)
      (void)controller.persist();
  }
}

void mouse_notes() {
  label("These key bindings will only work when you are in Orvale");
  label("Hold a display with Left Mouse and move to move it");
  label("Hold a display with Right Mouse and move to rotate it");
  label("Hold a display with Left/Right Mouse + KeyBindings to move/rotate it");
}

}  // namespace

void show_key_binding_row(InputControllerAction action, data::UiState& state,
                          Persisted<InputController>& controller) {
  MenuScope scope = menu_scope(json::debug_text(action));
  // The width is measured before the controls are drawn; a click on Edit therefore changes both
  // the controls and their width from the next draw on.
  editor_row(binding_texts.at(static_cast<std::size_t>(action)),
             binding_controls_width(action, controller.get(), state),
             [&] { binding_controls(action, state, controller); });
}

void show_key_bindings_page(KeyBindingsPageInputs& inputs) {
  data::UiState& state = inputs.ui_state;
  label("Set Keyboard or Mouse button hotkey", {.heading = true});
  space(6.0f);
  {
    MenuScope scope = menu_scope("hotkeys");
    // The index doubles as the enum value, which needs the values of HotKeyAction to run from 0
    // without gaps.
    for (std::size_t index = 0; index < json::Describe<common_kvo::HotKeyAction>::variants.size();
         ++index)
      show_hotkey_row(static_cast<common_kvo::HotKeyAction>(index), inputs.hot_keys, state);
    separator();
    if (state.show_hotkey_help) {
      show_hotkey_help();
      separator();
    }
    show_hotkey_tools(inputs.hot_keys, state.show_hotkey_help);
  }
  separator();
  sliders(inputs.key_bindings);
  separator();
  mouse_notes();
  separator();
  // Lasts to the end of the function, so the reset button is inside it too; the "hotkeys" scope
  // above ended with its block.
  MenuScope scope = menu_scope("key_bindings");
  for (std::size_t index = 0; index < persistent_resources::kInputControllerActionCount; ++index)
    show_key_binding_row(static_cast<InputControllerAction>(index), state, inputs.key_bindings);
  horizontal_row([&](Row& row) {
    row.next();
    // Reverts the whole controller, which holds the slider values as well as the bindings. The
    // global hotkeys are a separate resource and stay.
    if (menu_button("🔄 Reset to Defaults", ButtonSize::Small, Accent::Blue).clicked)
      (void)inputs.key_bindings.revert_to_default();
  });
}

void give_menu_key_bindings_page(engine::App& app) {
  // Without the seams resource nothing happens and nothing is reported, so the menu's resource has
  // to exist before this runs.
  if (auto* seams = app.world().get_resource_mut<MenuPageSeams>())
    seams->show_key_bindings_page = show_key_bindings_page;
}

}  // namespace orvale::controller_ui
