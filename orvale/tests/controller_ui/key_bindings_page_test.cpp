// The Key Bindings section in the running menu: the hotkey rows, the sliders and the key-binding
// rows, edited by clicks and by keys of the engine's keyboard, the two settings files in a
// private storage folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "controller_ui/controller_ui_plugin.h"
#include "engine_scene/scene.h"
#include "json/json.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hotkeys/key_bindings_page.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "settings_files.h"
#include "support/menu_driver.h"

namespace orvale::controller_ui {
namespace {

using common_kvo::HotKeyAction;
using engine::KeyCode;
using input_keys::HookMouseButton;
using input_keys::KeyboardKey;
using persistent_resources::GlobalHotKeys;
using persistent_resources::InputController;
using persistent_resources::InputControllerAction;
using Keys = std::vector<KeyboardKey>;

// Drives the Key Bindings section through a complete app whose settings folder is a fresh
// temporary directory for each test. A test clicks controls by their path or sends key messages,
// then runs frames, and the page answers by changing UiState, the two persisted resources and
// their JSON files. Results are read back from four sides: the recorded controls, the resources,
// the file text and the captured log. The log is shared and emptied by every read, so a test
// drains it with a bare saves() call just before the step whose writes it counts.
class KeyBindingsPageApp : public ::testing::Test {
 protected:
  KeyBindingsPageApp() {
    app.insert_resource(OrvaleArgs{});
    app.add_plugins(engine::AssetPlugin{}, engine::InputPlugin{},
                    plugins::resource_register::ResourceRegisterPlugin{}, engine_window::UiPlugin{},
                    ControllerUiPlugin{});
    give_menu_display_page(app);
    give_menu_key_bindings_page(app);
    engine::add_material<GpuPanelMaterial>(app);
    ui = orvale::testing::install_menu_ui_context(app);
    if (ui == nullptr) return;
    menu.emplace(orvale::testing::MenuDriver::over_context(app, *ui));
    // The menu is opened straight on this section by writing the state, without clicking a tab.
    // The two frames let the page be drawn and its controls recorded before a test looks one up by
    // path.
    state().menu_open = true;
    state().menu_tab = static_cast<std::uint8_t>(MenuTab::KeyBindings);
    menu->frames(2);
    // Drops what was logged while the app started, so a file write from startup is not counted by
    // the first saves() of a test.
    log.take();
  }

  data::UiState& state() { return app.world().resource_mut<data::UiState>(); }
  const InputController& bindings() {
    return app.world().resource<Persisted<InputController>>().get();
  }
  const GlobalHotKeys& hotkeys() { return app.world().resource<Persisted<GlobalHotKeys>>().get(); }
  std::string file(std::string_view name) const {
    return orvale::testing::file_text(orvale::testing::storage_under(home.path()) /
                                      (std::string(name) + ".json"));
  }
  template <class R>
  R stored(std::string_view name) const {
    // A file that doesn't parse fails the test with its text in the message. A default R is
    // returned then, so the remaining checks still run instead of dereferencing an empty result.
    auto read = json::from_json<R>(file(name));
    EXPECT_TRUE(read) << file(name);
    return read ? *read : R{};
  }
  // The writes of one settings file logged since the last call: saves and reverts.
  int saves(std::string_view name) {
    int counted = 0;
    // take() empties the whole log, so records of the other settings file are lost as well. To
    // count both files after one action, a single pass over the records would be needed, not two
    // calls.
    for (const logging::testing::LogRecord& record : log.take()) {
      // For orvale_keybindings the matching record starts with "saved new orvale_keybindings to ".
      // A revert counts too, which is why a reset of the hotkeys can yield 2.
      if (record.text.starts_with(fmt::format("saved new {} to ", name)) ||
          record.text.starts_with(fmt::format("reverted {} to default in /", name)))
        ++counted;
    }
    return counted;
  }
  // Clicks the control under `path` and returns what was printed meanwhile.
  std::string click(std::string_view path) {
    EXPECT_NE(menu->find(path), nullptr) << path;
    // Scrolling comes before the capture starts, so anything printed by the frames it runs is not
    // part of the returned text.
    menu->scroll_into_view(path);
    ::testing::internal::CaptureStdout();
    menu->click(path);
    return ::testing::internal::GetCapturedStdout();
  }
  // Each key goes down and up in a frame of its own, through the engine's keyboard.
  void tap(std::initializer_list<KeyCode> keys) {
    // A key is released before the next one goes down, so tap() never holds two keys together. A
    // chord such as ControlLeft + KeyM has to be sent as separate press messages.
    for (KeyCode key : keys) {
      for (engine::ButtonState change :
           {engine::ButtonState::pressed, engine::ButtonState::released}) {
        // The message is written before the frame that should see it. Press and release get
        // separate frames, so tapping three keys runs six frames.
        app.world().write_message(engine::KeyboardInput{.key = key, .state = change});
        menu->frame();
      }
    }
  }
  std::string shown(std::string_view path) { return menu->control(path).shown; }
  // What a row shows: its label, its description, then its controls' texts.
  std::vector<std::string> row_texts(std::string_view row) {
    std::vector<std::string> texts;
    for (const RecordedControl& control : menu->controls()) {
      // The added slash keeps the match to one row: "key_bindings/Run" does not pick up another
      // row whose name merely begins with those letters.
      if (control.path.starts_with(std::string(row) + "/")) texts.push_back(control.shown);
    }
    return texts;
  }
  // In a hotkey row at rest, index 2 is the edit button, 3 the keys and 5 the mouse button. In a
  // key-binding row the keys are at 2 and the edit button at 3.
  std::string row_text(std::string_view row, std::size_t index) {
    const std::vector<std::string> texts = row_texts(row);
    // An index past the end fails here, so the empty string returned below can't pass for a
    // control that really shows an empty text.
    EXPECT_LT(index, texts.size()) << row;
    return index < texts.size() ? texts[index] : std::string();
  }
  // Opens the drop-down and picks the entry `text`; what was printed meanwhile.
  std::string pick(std::string_view drop_down, std::string_view text) {
    menu->scroll_into_view(drop_down);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(menu->choose(drop_down, text)) << text;
    return ::testing::internal::GetCapturedStdout();
  }

  // Members are built from top to bottom and destroyed in reverse. The log capture must exist
  // before the app logs anything, and the folder and XDG_CONFIG_HOME must be in place before
  // plugins are added, or the app would use another settings folder. On the way out the menu, the
  // context and the app go before the variable is restored and the folder removed.
  logging::testing::LogCapture log;
  const platform::testing::TempDir home{"orvale-key-bindings-page"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  std::unique_ptr<renderer::UiContext> ui;
  std::optional<orvale::testing::MenuDriver> menu;
};

constexpr std::string_view forward = "key_bindings/Forward";
constexpr std::string_view back_to_orvale = "hotkeys/BackToOrvale";

TEST_F(KeyBindingsPageApp, ThePageInItsOrderWithTheDefaults) {
  std::vector<std::string> labels = menu->labels(ControlKind::Label);
  // Gives the position of a label, or labels.size() when it is absent. The hidden help text below
  // is recognised by that second result.
  const auto at = [&](std::string_view text) {
    return std::ranges::find(labels, text) - labels.begin();
  };
  EXPECT_LT(at("Set Keyboard or Mouse button hotkey"), at("Back to Orvale"));
  EXPECT_LT(at("Toggle 3DOF tracking"),
            at("These key bindings will only work when you are in Orvale"));
  EXPECT_LT(at("Hold a display with Left/Right Mouse + KeyBindings to move/rotate it"),
            at("Forward"));
  EXPECT_LT(at("Sync Displays Positions of Orvale and System"), at("Toggle Menu"));
  EXPECT_EQ(at("Supported modifiers: Ctrl, Alt, Shift, Super"), std::ssize(labels))
      << "help hidden";

  EXPECT_EQ(
      row_texts(back_to_orvale),
      (std::vector<std::string>{"Back to Orvale", "Return focus to Orvale window", "🖊 Edit",
                                "SuperLeft + KeyE", "|", "Middle Mouse Button"}));
  for (std::string_view row :
       {"hotkeys/BringAppToCurrentDisplay", "hotkeys/Recenter", "hotkeys/TogglePause3dof"}) {
    const std::vector<std::string> texts = row_texts(row);
    // Skips the label and the description, which differ from row to row, and compares the four
    // remaining texts. Neither keys nor a mouse button are set for these three actions by default.
    EXPECT_EQ(std::vector(texts.begin() + 2, texts.end()),
              (std::vector<std::string>{"🖊 Edit", "Not set", "|", "Not set"}))
        << row;
  }
  EXPECT_EQ(row_texts("hotkeys/BringAppToCurrentDisplay").front(), "Bring App To CurrentDisplay");
  EXPECT_EQ(row_texts("key_bindings/ToggleMenu"),
            (std::vector<std::string>{"Toggle Menu", "Open or close the Orvale controls menu",
                                      "ControlLeft + KeyM", "🖊 Edit"}));
  EXPECT_EQ(row_text("key_bindings/Run", 2), "ShiftLeft");
  EXPECT_EQ(shown("Sensitivity"), "1.00");
  EXPECT_EQ(shown("Rotation Sensitivity"), "0.020");
  EXPECT_EQ(shown("Walk Speed"), "5.0");
  EXPECT_EQ(shown("Run Speed"), "15.0");
}

TEST_F(KeyBindingsPageApp, CapturedKeysAreSavedOnceEachInTheOrderFirstPressed) {
  click(std::string(forward) + "/🖊 Edit");
  EXPECT_EQ(shown(std::string(forward) + "/Press keys..."), "Press keys...");
  // KeyA is tapped twice but appears once, at the place of its first press, so the result is KeyA
  // + ShiftLeft. Modifiers are not moved to the front.
  tap({KeyCode::KeyA, KeyCode::ShiftLeft, KeyCode::KeyA});
  EXPECT_EQ(row_text(forward, 2), "KeyA + ShiftLeft");
  // Empties the log so that the count after Save covers that click alone.
  saves("orvale_keybindings");
  click(std::string(forward) + "/💾 Save");
  EXPECT_EQ(saves("orvale_keybindings"), 1);
  EXPECT_EQ(
      stored<InputController>("orvale_keybindings").key_bindings.at(InputControllerAction::Forward),
      (Keys{KeyCode::KeyA, KeyCode::ShiftLeft}));
  // Checks the text of the file too, because reading it back with stored() would accept any layout
  // or key spelling that the same JSON code can read.
  EXPECT_NE(file("orvale_keybindings").find(R"("Forward": [
      "KeyA",
      "ShiftLeft"
    ])"),
            std::string::npos)
      << file("orvale_keybindings");
  // While editing, this text came from the captured keys. With the capture now over and emptied,
  // it comes from the saved binding.
  EXPECT_EQ(row_text(forward, 2), "KeyA + ShiftLeft");
  EXPECT_FALSE(state().capture_pending());
  EXPECT_TRUE(state().captured_keys.empty());
}

TEST_F(KeyBindingsPageApp, SaveWithoutKeysAndCancelKeepTheBindingAndWriteNothing) {
  for (std::string_view end : {"💾 Save", "❌ Cancel"}) {
    SCOPED_TRACE(end);
    click(std::string(forward) + "/🖊 Edit");
    // Only the Cancel round captures a key, proving that KeyZ is thrown away. The Save round has
    // nothing captured, and for a key binding that leaves KeyW alone, whereas a hotkey saved the
    // same way becomes an empty list.
    if (end == "❌ Cancel") tap({KeyCode::KeyZ});
    saves("orvale_keybindings");
    click(std::string(forward) + "/" + std::string(end));
    EXPECT_EQ(saves("orvale_keybindings"), 0);
    EXPECT_EQ(bindings().key_bindings.at(InputControllerAction::Forward), Keys{KeyCode::KeyW});
    EXPECT_FALSE(state().capture_pending());
    EXPECT_EQ(row_text(forward, 2), "KeyW");
  }
}

TEST_F(KeyBindingsPageApp, ClearStoresAnEmptyListThatStaysUnboundAfterARestart) {
  click(std::string(forward) + "/🖊 Edit");
  tap({KeyCode::KeyX});
  // Clear acts at once, without Save, and ignores the captured KeyX. It also ends the edit.
  click(std::string(forward) + "/🗑 Clear");
  EXPECT_EQ(row_text(forward, 2), "Not set");
  EXPECT_FALSE(state().capture_pending());
  EXPECT_NE(file("orvale_keybindings").find(R"("Forward": [],)"), std::string::npos)
      << file("orvale_keybindings");

  // A second app reads the same folder, since XDG_CONFIG_HOME still points there. An empty list
  // must be told apart from a missing entry, or loading would bring the default KeyW back.
  engine::App restarted;
  restarted.add_plugins(plugins::resource_register::ResourceRegisterPlugin{});
  restarted.update();
  EXPECT_EQ(restarted.world().resource<Persisted<InputController>>().get().key_bindings.at(
                InputControllerAction::Forward),
            Keys{});
  // Loading must not have rewritten the file with defaults either.
  EXPECT_NE(file("orvale_keybindings").find(R"("Forward": [],)"), std::string::npos);
}

TEST_F(KeyBindingsPageApp, TheToggleMenuKeysAreCapturedWhileEditingAndTheMenuStays) {
  click("key_bindings/Recenter/🖊 Edit");
  ASSERT_TRUE(state().capture_pending());
  ASSERT_TRUE(state().menu_open);
  // Sent by hand instead of with tap(), so ControlLeft is still down when KeyM arrives. Together
  // they are the default Toggle Menu binding, which would close the menu if it were not held back
  // during a capture.
  app.world().write_message(
      engine::KeyboardInput{.key = KeyCode::ControlLeft, .state = engine::ButtonState::pressed});
  menu->frame();
  app.world().write_message(
      engine::KeyboardInput{.key = KeyCode::KeyM, .state = engine::ButtonState::pressed});
  menu->frames(2);
  EXPECT_TRUE(state().menu_open);
  EXPECT_EQ(row_text("key_bindings/Recenter", 2), "ControlLeft + KeyM");
}

TEST_F(KeyBindingsPageApp, BothEditorsShareOneCaptureAndOneEndEndsBoth) {
  click(std::string(forward) + "/🖊 Edit");
  tap({KeyCode::KeyJ});
  // Starting an edit on a second key-binding row moves the edit there and empties the shared list,
  // so KeyJ is gone and the prompt is back.
  click("key_bindings/Back/🖊 Edit");
  EXPECT_EQ(menu->find(std::string(forward) + "/💾 Save"), nullptr) << "edit mode moved";
  EXPECT_EQ(row_text("key_bindings/Back", 2), "Press keys...") << "the keys so far dropped";
  // Starting a hotkey edit does not close the key-binding edit. Both rows are now in edit mode and
  // show the same captured list.
  click(std::string(back_to_orvale) + "/🖊 Edit");
  tap({KeyCode::KeyK});
  EXPECT_EQ(row_text("key_bindings/Back", 2), "KeyK");
  EXPECT_EQ(row_text(back_to_orvale, 5), "KeyK");
  // Only the row whose Save was clicked stores the keys: Back to Orvale gets KeyK, while Back
  // keeps KeyS and merely leaves edit mode.
  click(std::string(back_to_orvale) + "/💾 Save");
  EXPECT_FALSE(state().capture_pending());
  EXPECT_EQ(hotkeys().hotkeys.at(HotKeyAction::BackToOrvale), Keys{KeyCode::KeyK});
  EXPECT_EQ(bindings().key_bindings.at(InputControllerAction::Back), Keys{KeyCode::KeyS});
  EXPECT_NE(menu->find("key_bindings/Back/🖊 Edit"), nullptr);
}

TEST_F(KeyBindingsPageApp, ClosingTheWindowOrLeavingTheSectionEndsAnEditAsCancel) {
  for (std::string_view away : {"⚙", "💻 Displays"}) {
    SCOPED_TRACE(away);
    // Each round leaves the menu closed or on another section, so the next has to open this one
    // again. Without the two frames the edit button would not be there to click.
    state().menu_open = true;
    state().menu_tab = static_cast<std::uint8_t>(MenuTab::KeyBindings);
    menu->frames(2);
    click(std::string(forward) + "/🖊 Edit");
    tap({KeyCode::KeyZ});
    saves("orvale_keybindings");
    // The gear closes the window and the other entry switches the section. Either way the captured
    // KeyZ is dropped and nothing is written.
    click(away);
    EXPECT_FALSE(state().capture_pending());
    EXPECT_TRUE(state().captured_keys.empty());
    EXPECT_EQ(saves("orvale_keybindings"), 0);
    EXPECT_EQ(bindings().key_bindings.at(InputControllerAction::Forward), Keys{KeyCode::KeyW});
  }
}

TEST_F(KeyBindingsPageApp, SlidersSaveEveryChangeAndResetRestoresTheDefaults) {
  menu->type_into("Sensitivity", "2.5");
  EXPECT_EQ(bindings().sensitivity, 2.5f);
  EXPECT_EQ(shown("Sensitivity"), "2.50");
  EXPECT_EQ(saves("orvale_keybindings"), 1);
  EXPECT_EQ(stored<InputController>("orvale_keybindings").sensitivity, 2.5f);
  // The typed 1 lies above the range and is stored as the maximum 0.1. Below, a run speed of 0 is
  // raised to the minimum 1.0 in the same way.
  menu->type_into("Rotation Sensitivity", "1");
  EXPECT_EQ(bindings().rotation_sensitivity, 0.1f) << "held in its range";
  menu->type_into("Walk Speed", "7.25");
  menu->type_into("Run Speed", "0");
  EXPECT_EQ(bindings().run_speed, 1.0f);
  // Prepares the reset with one unbound action and one edit still open: the reset must restore the
  // first and leave the second alone.
  click(std::string(forward) + "/🖊 Edit");
  click(std::string(forward) + "/🗑 Clear");
  click("key_bindings/Recenter/🖊 Edit");

  saves("orvale_keybindings");
  click("key_bindings/🔄 Reset to Defaults");
  EXPECT_EQ(bindings(), InputController{});
  EXPECT_EQ(stored<InputController>("orvale_keybindings"), InputController{});
  // All values go back in a single write, not one per field.
  EXPECT_EQ(saves("orvale_keybindings"), 1);
  EXPECT_TRUE(state().capture_pending()) << "the capture is not touched";
  EXPECT_EQ(shown("Sensitivity"), "1.00");
  EXPECT_EQ(shown("Rotation Sensitivity"), "0.020");
  EXPECT_EQ(shown("Walk Speed"), "5.0");
  EXPECT_EQ(shown("Run Speed"), "15.0");
  EXPECT_EQ(row_text(forward, 2), "KeyW");
}

TEST_F(KeyBindingsPageApp, ASliderDragWritesOncePerMovedFrame) {
  const RecordedControl slider = menu->control("Walk Speed");
  menu->script().push({.pointer = slider.centre()});
  menu->script().push({.pointer = slider.centre(), .pressed = true});
  menu->run_script();
  // Discards whatever the press itself may have written, so each step below counts its own frame
  // only.
  saves("orvale_keybindings");
  for (int step = 1; step <= 3; ++step) {
    // The button stays down while the pointer moves to 15, 30 and 45 points right of the centre.
    // Every such frame changes the value and therefore writes the file once, without waiting for
    // the release.
    menu->script().push(
        {.pointer = ImVec2{slider.centre().x + 15.0f * static_cast<float>(step), slider.centre().y},
         .pressed = true});
    menu->frame();
    EXPECT_EQ(saves("orvale_keybindings"), 1) << "step " << step;
  }
  menu->script().push({.pressed = false});
  menu->frame();
  EXPECT_GT(bindings().walk_speed, 5.0f);
}

TEST_F(KeyBindingsPageApp, AHotkeyIsSavedAsCapturedAndAnEmptySaveIsAnEmptyList) {
  const std::string row = "hotkeys/Recenter";
  click(row + "/🖊 Edit");
  // In edit mode Clear takes the place of the edit button at index 2, and the captured keys are
  // shown at index 5.
  EXPECT_EQ(row_text(row, 2), "🗑 Clear");
  tap({KeyCode::SuperLeft, KeyCode::KeyD});
  EXPECT_EQ(row_text(row, 5), "SuperLeft + KeyD");
  saves("global_keybindings");
  click(row + "/💾 Save");
  EXPECT_EQ(saves("global_keybindings"), 1);
  EXPECT_EQ(stored<GlobalHotKeys>("global_keybindings").hotkeys.at(HotKeyAction::Recenter),
            (Keys{KeyCode::SuperLeft, KeyCode::KeyD}));
  EXPECT_EQ(row_text(row, 3), "SuperLeft + KeyD");

  // A second edit starts with no captured keys, so saving at once replaces SuperLeft + KeyD by an
  // empty list and still writes the file.
  click(row + "/🖊 Edit");
  click(row + "/💾 Save");
  EXPECT_EQ(saves("global_keybindings"), 1);
  // The stored value is optional, and an empty list is a different value from no list. The row
  // keeps them apart too: it shows an empty text here, while a removed entry shows "Not set".
  EXPECT_EQ(hotkeys().hotkeys.at(HotKeyAction::Recenter), std::optional<Keys>(Keys{}));
  EXPECT_NE(file("global_keybindings").find(R"("Recenter": [],)"), std::string::npos)
      << file("global_keybindings");
  EXPECT_EQ(row_text(row, 3), "") << "an empty list is not \"Not set\"";
}

TEST_F(KeyBindingsPageApp, ClearingAHotkeyLeavesItsMouseButton) {
  click(std::string(back_to_orvale) + "/🖊 Edit");
  click(std::string(back_to_orvale) + "/🗑 Clear");
  // Clearing a hotkey removes its entry from the map, unlike a key binding, which keeps an entry
  // with an empty list. Mouse buttons live in a map of their own, so Middle survives.
  EXPECT_FALSE(hotkeys().hotkeys.contains(HotKeyAction::BackToOrvale));
  EXPECT_FALSE(
      stored<GlobalHotKeys>("global_keybindings").hotkeys.contains(HotKeyAction::BackToOrvale));
  EXPECT_EQ(row_text(back_to_orvale, 3), "Not set");
  EXPECT_EQ(row_text(back_to_orvale, 5), "Middle Mouse Button");
  EXPECT_FALSE(state().capture_pending());
}

TEST_F(KeyBindingsPageApp, AMouseButtonPickIsPrintedAndStoredAtOnce) {
  const std::string drop_down = "hotkeys/Recenter/mouse_button_Recenter";
  EXPECT_EQ(menu->control(drop_down).max.x - menu->control(drop_down).min.x, 140.0f);
  // The first click opens the list so its entries can be collected, and the click after the check
  // closes it again before pick() opens it by itself.
  menu->click(drop_down);
  std::vector<std::string> entries;
  for (const RecordedControl& control : menu->controls()) {
    if (control.kind == ControlKind::DropDownEntry) entries.push_back(control.label);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"Left", "Right", "Middle", "Other (0)", "Other (1)",
                                               "Other (2)", "Other (3)", "Other (4)", "Other (5)",
                                               "Other (6)", "Not set"}));
  menu->click(drop_down);
  saves("global_keybindings");
  // One choice has several spellings: "Other (3)" in the list, Some(Unknown(3)) in the printed
  // line, "Mouse Button: 3" on the closed control and {"Unknown": 3} in the file.
  EXPECT_EQ(pick(drop_down, "Other (3)"), "Mouse shortcut changed to: Some(Unknown(3))\n");
  EXPECT_EQ(shown(drop_down), "Mouse Button: 3");
  EXPECT_EQ(saves("global_keybindings"), 1);
  EXPECT_EQ(stored<GlobalHotKeys>("global_keybindings").mouse_shortcuts.at(HotKeyAction::Recenter),
            HookMouseButton::unknown(3));
  EXPECT_NE(file("global_keybindings").find(R"("Recenter": {
      "Unknown": 3
    })"),
            std::string::npos)
      << file("global_keybindings");
  EXPECT_EQ(pick(drop_down, "Other (3)"), "") << "the current value again";
  EXPECT_EQ(saves("global_keybindings"), 0);

  const std::string first = std::string(back_to_orvale) + "/mouse_button_BackToOrvale";
  EXPECT_EQ(pick(first, "Not set"), "Mouse shortcut changed to: None\n");
  EXPECT_EQ(shown(first), "Not set");
  // Not set is stored as null and the entry stays. The keys of this action still have their
  // default here, so the null can only come from the mouse button table.
  EXPECT_NE(file("global_keybindings").find(R"("BackToOrvale": null)"), std::string::npos)
      << file("global_keybindings");
}

TEST_F(KeyBindingsPageApp, HelpTogglesAndResetBringsBackTheDefaultTable) {
  click("hotkeys/ℹ Help");
  EXPECT_NE(menu->find("hotkeys/Supported modifiers: Ctrl, Alt, Shift, Super"), nullptr);
  EXPECT_NE(menu->find("hotkeys/Press clear to remove the hotkey"), nullptr);
  click("hotkeys/ℹ Help");
  EXPECT_EQ(menu->find("hotkeys/Supported modifiers: Ctrl, Alt, Shift, Super"), nullptr);

  // Taken before any edit, so the reset can be compared with the text of the untouched file and
  // not just with the values.
  const std::string default_file = file("global_keybindings");
  // Changes both tables, a mouse button and a set of keys, and leaves a third row in edit mode, so
  // the reset has something to restore in each and an open capture to leave alone.
  pick("hotkeys/Recenter/mouse_button_Recenter", "Left");
  click("hotkeys/TogglePause3dof/🖊 Edit");
  tap({KeyCode::KeyT});
  click("hotkeys/TogglePause3dof/💾 Save");
  click(std::string(back_to_orvale) + "/🖊 Edit");
  saves("global_keybindings");
  click("hotkeys/🔄 Reset to Defaults");
  EXPECT_EQ(hotkeys(), persistent_resources::default_global_hotkeys());
  EXPECT_EQ(file("global_keybindings"), default_file);
  EXPECT_EQ(saves("global_keybindings"), 2) << "reverted, then saved once more";
  EXPECT_TRUE(state().capture_pending()) << "the capture is not touched";
}

}  // namespace
}  // namespace orvale::controller_ui
