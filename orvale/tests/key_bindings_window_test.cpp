// The Key Bindings section in a real window on an Xvfb of its own: rows clicked and keys pressed
// through XTest, the engine's own keyboard and the global hotkey listener hearing them, the
// settings files in a private storage folder.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "controller_ui/controller_ui_plugin.h"
#include "data/input_controllable.h"
#include "engine_scene/scene.h"
#include "json/json.h"
#include "platform_testing/child_process.h"
#include "plugins/hotkeys/hotkey_plugin.h"
#include "plugins/input_controller/input_controller_plugin.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "settings_files.h"
#include "support/menu_window_test.h"
#include "support/x_test_input.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using engine::KeyCode;
using persistent_resources::GlobalHotKeys;
using persistent_resources::InputController;
using persistent_resources::InputControllerAction;
using Keys = std::vector<input_keys::KeyboardKey>;

// The whole application in a real window, with the input controller and the hotkey listener
// running beside the menu. A key can therefore reach the row being edited, the camera or a hotkey,
// and the tests check which of them acted.
class KeyBindingsInAWindow : public MenuWindowTest {
 protected:
  KeyBindingsInAWindow() : MenuWindowTest("orvale-key-bindings-window-test") {
    app.insert_resource(OrvaleArgs{});
    app.add_plugins(engine::ScenePlugins{},
                    engine_window::WindowRunnerPlugin{.host = menu_window_options()},
                    plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::input_controller::InputControllerPlugin{},
                    plugins::hotkeys::HotkeyPlugin{}, controller_ui::ControllerUiPlugin{});
    controller_ui::give_menu_display_page(app);
    engine::add_material<controller_ui::GpuPanelMaterial>(app);
    // Gives the movement keys something to move, so a test can tell from its position whether a
    // key got past the capture.
    camera = app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                               engine::Transform{}, data::InputControllableEntity{});
    app.world().resource_mut<data::AppState>().camera = camera;
  }

  // The window open, then the Key Bindings section opened by its clicks.
  void open_section() {
    open();
    // A fatal failure inside open() only returns from open(). Without this check the clicks below
    // would go on with a menu that may not exist.
    if (HasFatalFailure()) return;
    menu->click("⚙");
    menu->click("⌨ Key Bindings");
    ASSERT_NE(menu->find("key_bindings/Forward/🖊 Edit"), nullptr);
  }
  void click(std::string_view path) {
    ASSERT_NE(menu->find(path), nullptr) << path;
    // The section is longer than its visible part, so a control is brought into view before the
    // pointer goes to it.
    menu->scroll_into_view(path);
    menu->click(path);
  }
  // Each key down in order, then all up in reverse, a frame after each change.
  void keys(std::initializer_list<const char*> keysyms) {
    // All keys are down together before the first is released, so they form one combination. The
    // frames in between let each change be handled by itself.
    for (const char* keysym : keysyms) {
      x.key(keysym, true);
      menu->frames(2);
    }
    for (auto keysym = std::rbegin(keysyms); keysym != std::rend(keysyms); ++keysym) {
      x.key(*keysym, false);
      menu->frames(2);
    }
  }
  // Frames, with what they print collected, until `line` was printed `times` times in all.
  bool printed(const std::string& line, std::size_t times = 1) {
    // The wait is bounded by time and not by frames, because the key travels through the X server
    // and the hotkey listener at their own pace.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (count(line) < times) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ::testing::internal::CaptureStdout();
      menu->frame();
      // Output is joined across frames and kept for the whole test, so the number asked for counts
      // from its beginning, not from this call.
      output += ::testing::internal::GetCapturedStdout();
    }
    return true;
  }
  std::size_t count(const std::string& line) const {
    std::size_t found = 0;
    for (std::size_t at = output.find(line); at != std::string::npos;
         at = output.find(line, at + 1))
      ++found;
    return found;
  }
  // The index counts every control drawn under the row, buttons included, so the same text can sit
  // at another index while the row is being edited. The added slash keeps out rows whose names
  // merely begin the same way.
  std::string row_text(std::string_view row, std::size_t index) {
    std::vector<std::string> texts;
    for (const RecordedControl& control : menu->controls()) {
      if (control.path.starts_with(std::string(row) + "/")) texts.push_back(control.shown);
    }
    EXPECT_LT(index, texts.size()) << row;
    return index < texts.size() ? texts[index] : std::string();
  }
  std::string file(std::string_view name) const {
    return file_text(storage_under(home.path()) / (std::string(name) + ".json"));
  }
  template <class R>
  R stored(std::string_view name) const {
    // Reads the file anew on each call, so it shows what was really saved and not what the app
    // holds in memory. A file that does not parse fails the test and gives default settings.
    auto read = json::from_json<R>(file(name));
    EXPECT_TRUE(read) << file(name);
    return read ? *read : R{};
  }
  std::string xdotool(const std::vector<std::string>& arguments) {
    // The engine draws no frames while the tool runs. Whatever the tool sends is handled by the
    // frames that follow.
    platform::testing::ChildProcess tool{"xdotool", arguments, {{"DISPLAY", server.display()}}};
    EXPECT_EQ(tool.wait_for_exit(30s), 0) << tool.standard_error();
    return tool.standard_output();
  }
  // xev focused with the pointer on it, off the engine's menu (which would claim the input).
  void focus_xev(const std::string& xev) {
    // With --sync, xdotool waits until the change has taken effect, so the keys sent afterwards go
    // to xev and not to the engine's window.
    xdotool({"windowfocus", "--sync", xev});
    xdotool({"mousemove", "--sync", "150", "150"});
    menu->frames(3);
  }
  // The settings in memory, to set beside what stored() reads from disk.
  const InputController& bindings() {
    return app.world().resource<persistent_resources::Persistent<InputController>>().get();
  }

  XTestInput x{server.display()};
  engine::Entity camera;
  std::string output;  // printed by the frames `printed` ran
};

constexpr std::string_view forward = "key_bindings/Forward";

TEST_F(KeyBindingsInAWindow, KeysPressedOnTheWindowEditTheBindingsAndActOnNothingElse) {
  open_section();
  click(std::string(forward) + "/🖊 Edit");
  keys({"a"});
  keys({"Shift_L", "a"});
  // The capture gathers keys over several presses, in the order each was first seen. A came first,
  // Shift was added, and the second A changes nothing.
  EXPECT_EQ(row_text(forward, 2), "KeyA + ShiftLeft");
  click(std::string(forward) + "/💾 Save");
  EXPECT_EQ(
      stored<InputController>("orvale_keybindings").key_bindings.at(InputControllerAction::Forward),
      (Keys{KeyCode::KeyA, KeyCode::ShiftLeft}));
  EXPECT_EQ(row_text(forward, 2), "KeyA + ShiftLeft");

  const std::string before = file("orvale_keybindings");
  click(std::string(forward) + "/🖊 Edit");
  click(std::string(forward) + "/💾 Save");
  // The whole text is compared, so even a rewrite that changed only the layout would show.
  EXPECT_EQ(file("orvale_keybindings"), before) << "Save without keys writes nothing";

  click("key_bindings/Back/🖊 Edit");
  keys({"Control_L", "m"});
  EXPECT_TRUE(ui_state().menu_open) << "the menu's own keys are captured";
  EXPECT_EQ(row_text("key_bindings/Back", 2), "ControlLeft + KeyM");
  menu->script().move_pointer({1800.0f, 1000.0f});
  menu->run_script();
  ::testing::internal::CaptureStdout();
  // The row is still in edit mode, so w and space are added to the two keys already captured. They
  // must neither move the camera nor start the calibration.
  keys({"w"});
  keys({"space"});
  menu->frames(10);
  output += ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(app.world().get<engine::Transform>(camera)->translation, glm::vec3(0.0f));
  EXPECT_EQ(output.find("Starting calibration"), std::string::npos) << output;
  EXPECT_EQ(row_text("key_bindings/Back", 2), "ControlLeft + KeyM + KeyW + Space");
  click("key_bindings/Back/🗑 Clear");
  EXPECT_EQ(row_text("key_bindings/Back", 2), "Not set");
  // Clear is written at once, without Save, and leaves an empty list under the action.
  EXPECT_EQ(
      stored<InputController>("orvale_keybindings").key_bindings.at(InputControllerAction::Back),
      Keys{});

  menu->scroll_into_view("Sensitivity");
  // The slider shows two decimals, while the file keeps the value itself. 2.5 is exact in a float,
  // so it can be compared for equality.
  menu->type_into("Sensitivity", "2.5");
  EXPECT_EQ(menu->control("Sensitivity").shown, "2.50");
  EXPECT_EQ(stored<InputController>("orvale_keybindings").sensitivity, 2.5f);
  click("key_bindings/🔄 Reset to Defaults");
  // The reset covers the sliders as well as the keys, both in memory and in the file.
  EXPECT_EQ(bindings(), InputController{});
  EXPECT_EQ(stored<InputController>("orvale_keybindings"), InputController{});
  for (auto [slider, shown] : {std::pair{"Sensitivity", "1.00"},
                               {"Rotation Sensitivity", "0.020"},
                               {"Walk Speed", "5.0"},
                               {"Run Speed", "15.0"}})
    EXPECT_EQ(menu->control(slider).shown, shown) << slider;
}

TEST_F(KeyBindingsInAWindow, AClearedBindingIsStillClearedAfterARestart) {
  open_section();
  click(std::string(forward) + "/🖊 Edit");
  click(std::string(forward) + "/🗑 Clear");
  EXPECT_EQ(row_text(forward, 2), "Not set");
  // The menu drives the host, so it is dropped first. Both are gone before the second app starts.
  menu.reset();
  host.reset();

  engine::App restarted;
  // The settings plugin alone is enough to read the files back, so the restart needs no window.
  restarted.add_plugins(plugins::resource_register::ResourceRegisterPlugin{});
  restarted.update();
  // The empty list has to survive loading. If it were taken for a missing entry, the default keys
  // would come back.
  EXPECT_EQ(restarted.world()
                .resource<persistent_resources::Persistent<InputController>>()
                .get()
                .key_bindings.at(InputControllerAction::Forward),
            Keys{});
  EXPECT_EQ(
      stored<InputController>("orvale_keybindings").key_bindings.at(InputControllerAction::Forward),
      Keys{});
}

TEST_F(KeyBindingsInAWindow, SavedHotkeysFireFromAnotherWindowAndCapturedOnesNever) {
  open_section();
  // Kept from before any edit, to compare with the file after the reset at the end.
  const std::string default_file = file("global_keybindings");
  const std::string row = "hotkeys/BackToOrvale";
  // Outside edit mode, index 3 of a hotkey row is its key combination and index 5 its mouse
  // button.
  EXPECT_EQ(row_text(row, 3), "SuperLeft + KeyE");
  EXPECT_EQ(row_text(row, 5), "Middle Mouse Button");
  for (const char* other :
       {"hotkeys/BringAppToCurrentDisplay", "hotkeys/Recenter", "hotkeys/TogglePause3dof"}) {
    EXPECT_EQ(row_text(other, 3), "Not set") << other;
    EXPECT_EQ(row_text(other, 5), "Not set") << other;
  }

  click(row + "/🖊 Edit");
  keys({"Super_L", "e"});
  keys({"Super_L", "d"});
  // Super is held in both presses but listed once. Cancel then drops all three keys, so the next
  // edit starts empty and saves only Super and D.
  EXPECT_EQ(row_text(row, 5), "SuperLeft + KeyE + KeyD");
  click(row + "/❌ Cancel");
  click(row + "/🖊 Edit");
  keys({"Super_L", "d"});
  click(row + "/💾 Save");
  EXPECT_EQ(stored<GlobalHotKeys>("global_keybindings")
                .hotkeys.at(common_kvo::HotKeyAction::BackToOrvale),
            std::optional(Keys{KeyCode::SuperLeft, KeyCode::KeyD}));
  EXPECT_EQ(count("Hotkey: Back to Orvale"), 0u) << "nothing fired while capturing";

  // A window of another program takes the focus, so the engine's own keyboard gets nothing and a
  // hotkey can only arrive through the global listener.
  platform::testing::ChildProcess xev{
      "xev", {"-geometry", "300x200+40+50"}, {{"DISPLAY", server.display()}}};
  std::string tester = xdotool({"search", "--sync", "--name", "^Event Tester$"});
  // The search prints one window id per line. Only the first is kept, without its line break,
  // because it is passed on as an argument.
  tester = tester.substr(0, tester.find('\n'));
  focus_xev(tester);
  xdotool({"key", "super+d"});
  ASSERT_TRUE(printed("Hotkey: Back to Orvale\n")) << output;
  focus_xev(tester);
  xdotool({"key", "super+e"});
  xdotool({"key", "super+d"});
  ASSERT_TRUE(printed("Hotkey: Back to Orvale\n", 2)) << output;
  // The old combination was sent before the new one. Had it fired too, it could have supplied the
  // second line itself, and these extra frames would let a third one show up.
  menu->frames(5);
  EXPECT_EQ(count("Hotkey: Back to Orvale\n"), 2u) << "super+e no longer fires";

  click(row + "/🖊 Edit");
  click(row + "/💾 Save");
  // Saving a hotkey without pressing keys stores an empty combination, unlike a key binding, where
  // it writes nothing. The value is present but empty, so the row shows an empty text and not "Not
  // set".
  EXPECT_EQ(stored<GlobalHotKeys>("global_keybindings")
                .hotkeys.at(common_kvo::HotKeyAction::BackToOrvale),
            std::optional(Keys{}));
  EXPECT_EQ(row_text(row, 3), "");

  const std::string recenter = "hotkeys/Recenter/mouse_button_Recenter";
  menu->scroll_into_view(recenter);
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(menu->choose(recenter, "Other (3)"));
  output += ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(menu->control(recenter).shown, "Mouse Button: 3");
  EXPECT_NE(output.find("Mouse shortcut changed to: Some(Unknown(3))\n"), std::string::npos)
      << output;
  // The raw text is searched, line breaks and indentation included, so this also fixes how the
  // file is laid out.
  EXPECT_NE(file("global_keybindings").find(R"("Recenter": {
      "Unknown": 3
    })"),
            std::string::npos)
      << file("global_keybindings");
  focus_xev(tester);
  // Sent before the click, so by the time the Recenter line appears, a wrongly matched empty
  // combination has had its chance to fire.
  xdotool({"key", "super+d"});
  // X button 10 is the one the listener reports as 3, the number chosen in the row above.
  xdotool({"click", "10"});
  ASSERT_TRUE(printed("Hotkey: Recenter\n")) << output;
  menu->frames(5);
  EXPECT_EQ(count("Hotkey: Back to Orvale\n"), 2u) << "an empty combination never fires";

  click("hotkeys/🔄 Reset to Defaults");
  // The reset must write the same text as the first start did, not just equal values.
  EXPECT_EQ(file("global_keybindings"), default_file);
  EXPECT_EQ(app.world().resource<persistent_resources::Persistent<GlobalHotKeys>>().get(),
            persistent_resources::default_global_hotkeys());
}

}  // namespace
}  // namespace orvale::testing
