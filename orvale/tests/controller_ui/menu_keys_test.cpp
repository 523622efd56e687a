// The menu's keys in an app: the ToggleMenu binding opens and closes the window while no capture
// is pending, and a pending capture collects the keys instead. Keys come from the window's
// keyboard or from the UI host, alike.

#include <gtest/gtest.h>

#include <vector>

#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_keys.h"
#include "data/remote_keyboard_input.h"
#include "engine_scene/scene.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/input_controller/input_controller_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"

namespace orvale::controller_ui {
namespace {

using engine::KeyCode;
using persistent_resources::InputController;
using persistent_resources::InputControllerAction;

// Whether UiState was marked changed in the last frame.
struct UiStateMarked {
  bool value = false;
};
void watch_ui_state(engine::Res<data::UiState> state, engine::ResMut<UiStateMarked> marked) {
  marked->value = state.is_changed();
}

enum class KeySource { Window, UiHost };

class MenuKeys : public ::testing::TestWithParam<KeySource> {
 protected:
  MenuKeys() {
    app.add_plugins(engine::InputPlugin{}, plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::input_controller::InputControllerPlugin{}, ControllerUiPlugin{});
    app.init_resource<UiStateMarked>().add_systems(engine::Last, engine::fn<watch_ui_state>);
    frame();
  }

  void frame() { app.update(); }
  // Each change is sent in the same frame, then the frame runs.
  void keys(std::initializer_list<std::pair<KeyCode, bool>> changes) {
    for (auto [key, pressed] : changes) {
      if (GetParam() == KeySource::Window) {
        app.world().write_message(engine::KeyboardInput{
            .key = key,
            .state = pressed ? engine::ButtonState::pressed : engine::ButtonState::released});
      } else {
        app.world().resource_mut<data::RemoteKeyboardInput>().record(
            input_keys::key_name(engine::KeyboardKey(key)), pressed);
      }
    }
    frame();
  }
  void press(KeyCode key) { keys({{key, true}}); }
  void release(KeyCode key) { keys({{key, false}}); }

  data::UiState& ui_state() { return app.world().resource_mut<data::UiState>(); }
  const data::UiState& state() { return app.world().resource<data::UiState>(); }
  bool marked() { return app.world().resource<UiStateMarked>().value; }
  void capture_binding(InputControllerAction action) {
    ui_state().binding_capture_target = static_cast<std::uint8_t>(action);
    ui_state().captured_keys.clear();
    frame();
  }
  std::vector<engine::KeyboardKey> captured() { return state().captured_keys; }

  const platform::testing::TempDir home{"orvale-menu-keys-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
};

TEST_P(MenuKeys, TheHeldCombinationOpensOnceAndANewPressClosesIt) {
  press(KeyCode::ControlLeft);
  EXPECT_FALSE(state().menu_open) << "half the combination";
  EXPECT_FALSE(marked());
  press(KeyCode::KeyM);
  EXPECT_TRUE(state().menu_open);
  EXPECT_TRUE(marked());
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_TRUE(state().menu_open) << "held, no repeat";
    EXPECT_FALSE(marked()) << "no flip, no mark";
  }
  release(KeyCode::KeyM);
  press(KeyCode::KeyM);
  EXPECT_FALSE(state().menu_open);
}

TEST_P(MenuKeys, KeysInAnyOrderAndInOneFrameComplete) {
  press(KeyCode::KeyM);
  EXPECT_FALSE(state().menu_open);
  press(KeyCode::ControlLeft);
  EXPECT_TRUE(state().menu_open) << "the last key completes it";
  keys({{KeyCode::ControlLeft, false}, {KeyCode::KeyM, false}});
  keys({{KeyCode::KeyM, true}, {KeyCode::ControlLeft, true}});
  EXPECT_FALSE(state().menu_open);
}

TEST_P(MenuKeys, AnEmptyBindingNeverToggles) {
  app.world()
      .resource_mut<persistent_resources::Persistent<InputController>>()
      .get_mut()
      .key_bindings[InputControllerAction::ToggleMenu] = {};
  press(KeyCode::ControlLeft);
  press(KeyCode::KeyM);
  EXPECT_FALSE(state().menu_open);
}

TEST_P(MenuKeys, ACaptureCollectsTheKeysAndTheToggleIsNotActedOn) {
  ui_state().menu_open = true;
  capture_binding(InputControllerAction::Forward);
  press(KeyCode::ControlLeft);
  press(KeyCode::KeyS);
  EXPECT_EQ(captured(), (std::vector<engine::KeyboardKey>{KeyCode::ControlLeft, KeyCode::KeyS}));
  press(KeyCode::KeyM);
  EXPECT_TRUE(state().menu_open) << "Ctrl+M is captured, the menu stays";
  EXPECT_EQ(captured().back(), engine::KeyboardKey(KeyCode::KeyM));
}

TEST_P(MenuKeys, AKeyPressedTwiceIsKeptOnceAndNothingIsEverRemoved) {
  capture_binding(InputControllerAction::Forward);
  press(KeyCode::KeyA);
  release(KeyCode::KeyA);
  EXPECT_FALSE(marked()) << "a frame without presses leaves UiState unmarked";
  press(KeyCode::KeyA);
  EXPECT_TRUE(marked()) << "a visited key marks it, even when nothing is added";
  EXPECT_EQ(captured(), (std::vector<engine::KeyboardKey>{KeyCode::KeyA}));
  release(KeyCode::KeyA);
  EXPECT_EQ(captured().size(), 1u);
}

TEST_P(MenuKeys, AKeyHeldFromBeforeTheCaptureWaitsForANewPress) {
  press(KeyCode::ShiftLeft);
  capture_binding(InputControllerAction::Run);
  frame();
  EXPECT_TRUE(captured().empty());
  if (GetParam() == KeySource::UiHost) {
    press(KeyCode::ShiftLeft);
    EXPECT_TRUE(captured().empty()) << "a remote press of a held key is no new one";
  }
  release(KeyCode::ShiftLeft);
  press(KeyCode::ShiftLeft);
  EXPECT_EQ(captured(), (std::vector<engine::KeyboardKey>{KeyCode::ShiftLeft}));
}

TEST_P(MenuKeys, TheHotkeyCaptureTargetPausesTheToggleToo) {
  ui_state().hotkey_capture_target = 0;
  press(KeyCode::ControlLeft);
  press(KeyCode::KeyM);
  EXPECT_FALSE(state().menu_open);
  EXPECT_EQ(captured(), (std::vector<engine::KeyboardKey>{KeyCode::ControlLeft, KeyCode::KeyM}));
}

INSTANTIATE_TEST_SUITE_P(Sources, MenuKeys, ::testing::Values(KeySource::Window, KeySource::UiHost),
                         [](const auto& info) {
                           return info.param == KeySource::Window ? "Window" : "UiHost";
                         });

}  // namespace
}  // namespace orvale::controller_ui
