// The resources both modes start with: their start values, the settings files written at once,
// the six queues, and the UI host's keys reaching the keyboard state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common_kvo/fusion.h"
#include "data/app_state.h"
#include "data/basic_mode.h"
#include "data/glass_state_runtime.h"
#include "data/remote_camera_input.h"
#include "data/remote_keyboard_input.h"
#include "data/triggers.h"
#include "data/ui_state.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/ui.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"
#include "persistent_resources/engine_settings.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/input_controller/input_controller_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "settings_files.h"

namespace orvale::plugins::resource_register {
namespace {

using namespace orvale::data;

// Adds the register plugin to an app whose settings folder is a temporary directory, then reads
// back the resources and files it leaves. The keyboard tests go further: they record remote keys
// by name, run frames with the input controller and look at the engine's key state. Recorded keys
// wait in a pending list until a frame applies them, so each expectation depends on which records
// fall between two updates. The folder, the environment variable and the app are built in that
// order, so the variable is set before a plugin can look for its files.
class Registered : public ::testing::Test {
 protected:
  // A file that cannot be opened gives an empty string and no error, so a search in the result
  // then simply finds nothing.
  std::string file(const std::string& name) const {
    std::ifstream in(orvale::testing::storage_under(home.path()) / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  const platform::testing::TempDir home{"orvale-register-test"};
  // Takes its value from home, which must therefore be declared first. Destruction runs the other
  // way: the app goes first, then the variable, then the folder.
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
};

TEST_F(Registered, StartValues) {
  app.add_plugins(ResourceRegisterPlugin{});
  engine::World& world = app.world();
  const AppState& state = world.resource<AppState>();
  EXPECT_EQ(state.camera, std::nullopt);
  EXPECT_EQ(state.selected_display, std::nullopt);
  EXPECT_TRUE(state.panel_grab_enabled);
  EXPECT_FALSE(state.show_recenter_hint);
  EXPECT_FALSE(state.panels_in_view);
  EXPECT_FALSE(state.monitor_tracking_done);

  const UiState& ui = world.resource<UiState>();
  EXPECT_FALSE(ui.menu_open);
  EXPECT_EQ(ui.menu_tab, 0);
  // Width and height are kept as text, while the size beside them is a number.
  EXPECT_EQ(ui.add_display_width, "1920");
  EXPECT_EQ(ui.add_display_height, "1080");
  EXPECT_EQ(ui.add_display_size, 8);
  EXPECT_EQ(ui.display_setup_name, "");
  EXPECT_TRUE(ui.captured_keys.empty());
  EXPECT_FALSE(ui.capture_pending());

  EXPECT_EQ(world.resource<BasicModeCurvature>().value, 0.0f);
  EXPECT_EQ(world.resource<BasicModeGap>().value, 0.1f);
  EXPECT_EQ(world.resource<RemoteCameraInput>().movement, glm::vec3(0.0f));
  EXPECT_EQ(world.resource<RemoteCameraInput>().received_at, 0.0f);
  EXPECT_TRUE(world.resource<RemoteKeyboardInput>().pending.empty());
  EXPECT_TRUE(world.resource<RemoteKeyboardInput>().held.empty());
  EXPECT_EQ(world.resource<GlassStateRuntime>(), GlassStateRuntime{});
  // The comparison above would hold for whatever the defaults are, so the rotation is checked by
  // value too. glm takes w first: (1, 0, 0, 0) is no rotation.
  EXPECT_EQ(world.resource<GlassStateRuntime>().view_rotation, glm::quat(1, 0, 0, 0));

  EXPECT_TRUE(world.has_resource<engine::Messages<CliCommand>>());
  EXPECT_TRUE(world.has_resource<engine::Messages<common_kvo::FusionCommand>>());
  EXPECT_TRUE(world.has_resource<engine::Messages<common_kvo::FusionEvent>>());
  EXPECT_TRUE(world.has_resource<engine::Messages<HotKeyEvent>>());
  EXPECT_TRUE(world.has_resource<engine::Messages<ipc_messages::ServerMessage>>());
  EXPECT_TRUE(world.has_resource<engine::Messages<ipc_messages::ClientMessage>>());
}

TEST_F(Registered, SettingsFilesAreWrittenWithTheDefaultHotkeys) {
  app.add_plugins(ResourceRegisterPlugin{});
  // The helper's result names what is missing, so the empty string means that nothing is.
  EXPECT_EQ(orvale::testing::missing_settings_files(home.path()), "");
  const std::string hotkeys = file("global_keybindings");
  // The words are searched in the raw text without parsing it; this shows that the names are
  // there, not where in the structure they stand.
  for (const char* word : {"SuperLeft", "KeyE", "Middle", "BackToOrvale"})
    EXPECT_NE(hotkeys.find(word), std::string::npos) << word << " in " << hotkeys;
  EXPECT_TRUE(
      app.world()
          .has_resource<persistent_resources::Persistent<persistent_resources::GlobalHotKeys>>());
}

TEST_F(Registered, ABasicModePairGivenBeforeIsKept) {
  // Both values differ from the start values 0.0 and 0.1, so a plugin that overwrote them would be
  // noticed.
  app.insert_resource(BasicModeCurvature{0.5f}).insert_resource(BasicModeGap{0.3f});
  app.add_plugins(ResourceRegisterPlugin{});
  EXPECT_EQ(app.world().resource<BasicModeCurvature>().value, 0.5f);
  EXPECT_EQ(app.world().resource<BasicModeGap>().value, 0.3f);
}

// The keys of one frame as the input controller's chain sees them.
struct SeenKeys {
  std::vector<std::pair<bool, bool>> w;  // (just pressed, just released) of KeyW per frame
};

// Appends one pair per update, so the position in the list is the frame. Without a key change the
// pair is (false, false).
void see_keys(engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys,
              engine::ResMut<SeenKeys> seen) {
  const engine::KeyboardKey w{engine::KeyCode::KeyW};
  seen->w.emplace_back(keys->just_pressed(w), keys->just_released(w));
}

TEST_F(Registered, TwoRemotePressesAndAReleaseGiveOnePressAndOneRelease) {
  // No primary window is asked for; the key state is driven by the remote records alone.
  app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt}, ResourceRegisterPlugin{},
                  input_controller::InputControllerPlugin{});
  app.init_resource<SeenKeys>().add_systems(
      engine::Update, engine::fn<see_keys>.after(engine::fn<apply_remote_keyboard_input>));
  auto& remote = app.world().resource_mut<RemoteKeyboardInput>();
  remote.record("KeyW", true);
  remote.record("KeyW", true);
  app.update();
  app.world().resource_mut<RemoteKeyboardInput>().record("KeyW", false);
  app.update();
  // KeyW is already up, so this second release must not count: frame 1 gives (true, false), frame
  // 2 (false, true) and frame 3 (false, false).
  app.world().resource_mut<RemoteKeyboardInput>().record("KeyW", false);
  app.update();
  EXPECT_EQ(app.world().resource<SeenKeys>().w,
            (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
  EXPECT_TRUE(app.world().resource<RemoteKeyboardInput>().pending.empty());
}

TEST_F(Registered, RemoteKeysWaitWhileTheUiHoldsTheKeyboard) {
  app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt}, ResourceRegisterPlugin{},
                  input_controller::InputControllerPlugin{});
  app.insert_resource(engine_window::UiInputCapture{.wants_keyboard_input = true});
  app.world().resource_mut<RemoteKeyboardInput>().record("KeyW", true);
  app.update();
  const engine::KeyboardKey w{engine::KeyCode::KeyW};
  EXPECT_FALSE(app.world().resource<engine::ButtonInput<engine::KeyboardKey>>().pressed(w));
  // The press is kept, not dropped: it stays in the list for as long as the UI wants the keyboard.
  EXPECT_EQ(app.world().resource<RemoteKeyboardInput>().pending.size(), 1u);
  // A default capture wants no keyboard input, so the next update applies the press that was
  // waiting.
  app.world().resource_mut<engine_window::UiInputCapture>() = {};
  app.update();
  EXPECT_TRUE(app.world().resource<engine::ButtonInput<engine::KeyboardKey>>().pressed(w));
}

TEST(RemoteKeyboard, AnUnknownNameIsPrintedAndDropped) {
  RemoteKeyboardInput remote;
  ::testing::internal::CaptureStdout();
  // The name is checked when it is recorded, so an unknown one reaches neither the pending list
  // nor the held keys.
  remote.record("Foo", true);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unknown remote keyboard key: Foo\n");
  EXPECT_TRUE(remote.pending.empty());
  EXPECT_TRUE(remote.held.empty());
}

TEST(RemoteKeyboard, AReleaseOfAKeyNeverPressedChangesNothing) {
  RemoteKeyboardInput remote;
  // Nothing is held yet, so this release is not even queued. The three records that follow all
  // count: two presses and a release make three pending entries, and KeyA is the one key left in
  // held.
  remote.record("ShiftLeft", false);
  EXPECT_TRUE(remote.pending.empty());
  remote.record("ShiftLeft", true);
  remote.record("KeyA", true);
  remote.record("ShiftLeft", false);
  EXPECT_EQ(remote.pending.size(), 3u);
  EXPECT_EQ(remote.held.size(), 1u);
}

}  // namespace
}  // namespace orvale::plugins::resource_register
