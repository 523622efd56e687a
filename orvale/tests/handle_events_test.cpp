// The UI host's requests carried out in an app: replies, messages and resources at once,
// triggers in the order fired, after the frame's requests; and the glasses settings beside the
// field-of-view step of the rendering-window manager.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "exit_count.h"
#include "logging_testing/log_capture.h"
#include "panel_scene.h"
#include "persistent_resources/glass_state_resource.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/rendering_window_manager/grid_layout.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/ui_connector/ui_connector_plugin.h"

namespace orvale::plugins::ui_connector {
namespace {

using namespace std::chrono_literals;
using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;
namespace client = ipc_messages::client_message;
namespace server = ipc_messages::server_message;

// What the fired triggers carried, in firing order.
struct Fired {
  std::vector<std::string> names;
};
// `if constexpr` compiles only the branch of the given type, so each branch may use fields the
// other triggers lack. The last branch takes whatever is not named above; here that is the
// relayout trigger, and a further type registered without its own branch would also be recorded as
// "Relayout".
template <class Trigger>
void record(engine::On<Trigger> trigger, engine::ResMut<Fired> fired) {
  const Trigger& value = *trigger;
  if constexpr (std::is_same_v<Trigger, data::ActivateMonitorTrigger>) {
    fired->names.push_back("Activate " + value.windows.at(0).name);
  } else if constexpr (std::is_same_v<Trigger, data::DeactivateMonitorTrigger>) {
    fired->names.push_back("Deactivate " + value.window.name);
  } else if constexpr (std::is_same_v<Trigger, data::ShowPopupTrigger>) {
    fired->names.push_back("Popup " + value.text);
  } else if constexpr (std::is_same_v<Trigger, data::ZoomOutCameraTrigger>) {
    fired->names.push_back("ZoomOut");
  } else if constexpr (std::is_same_v<Trigger, data::SyncDisplayPositionsTrigger>) {
    fired->names.push_back("Sync");
  } else if constexpr (std::is_same_v<Trigger, data::UpdateCameraFovTrigger>) {
    fired->names.push_back(fmt::format("Fov {}", value.degrees));
  } else {
    fired->names.push_back("Relayout");
  }
}

// The resource register and handle_events, the triggers recorded instead of carried out.
class HandleEventsTest : public ::testing::Test {
 protected:
  HandleEventsTest() {
    app_.world().resource_mut<engine::TimeUpdate>().manual_step = 100ms;
    app_.add_plugins(resource_register::ResourceRegisterPlugin{})
        .init_resource<Fired>()
        .add_observer(engine::fn<record<data::ActivateMonitorTrigger>>)
        .add_observer(engine::fn<record<data::DeactivateMonitorTrigger>>)
        .add_observer(engine::fn<record<data::ShowPopupTrigger>>)
        .add_observer(engine::fn<record<data::ZoomOutCameraTrigger>>)
        .add_observer(engine::fn<record<data::SyncDisplayPositionsTrigger>>)
        .add_observer(engine::fn<record<data::UpdateCameraFovTrigger>>)
        .add_observer(engine::fn<record<data::RelayoutBasicModeGridTrigger>>)
        .add_systems(engine::Update, engine::fn<handle_events>);
    testing::count_exits_of(app_);
  }

  // One frame with these requests; its standard output.
  std::string frame(std::vector<ServerMessage> requests) {
    auto& queue = app_.world().resource_mut<engine::Messages<ServerMessage>>();
    for (ServerMessage& request : requests)
      queue.write(std::move(request));
    ::testing::internal::CaptureStdout();
    // Only what this update prints is captured. The gtest calls around it need their leading `::`,
    // since plain `testing::` means the project's own helpers in this namespace.
    app_.update();
    return ::testing::internal::GetCapturedStdout();
  }
  // Each message type has its own read position, which starts at 0 when the map creates it, so
  // reading one type does not disturb another.
  template <class M>
  std::vector<M> written() {
    std::vector<M> all;
    for (const M& message : app_.world().resource<engine::Messages<M>>().read(cursors_[typeid(M)]))
      all.push_back(message);
    return all;
  }
  // Names pile up over the frames of a test; a test that checks frame by frame has to clear them
  // first.
  const std::vector<std::string>& fired() { return app_.world().resource<Fired>().names; }
  template <class R>
  R& resource() {
    return app_.world().resource_mut<R>();
  }

  // The order of these members matters: the directory must exist before the variable points at it,
  // and both before the app is built. The constructor body adds the plugin only after that, so
  // what it looks up under XDG_CONFIG_HOME lies in the temporary directory.
  const platform::testing::TempDir home_{"handle-events-test"};
  const platform::testing::ScopedEnv config_{"XDG_CONFIG_HOME", home_.path().string()};
  engine::App app_;
  std::map<std::type_index, std::uint64_t> cursors_;
};

TEST_F(HandleEventsTest, PingIsAnsweredOncePongNotAtAll) {
  frame({server::Ping{}, server::Pong{}});
  EXPECT_EQ(written<ClientMessage>(), std::vector<ClientMessage>{client::Pong{}});
}

// Exit does not end the pass through the queue, so the popup behind it is still fired in the same
// frame.
TEST_F(HandleEventsTest, RequestsAfterExitInTheSameFrameAreStillCarriedOut) {
  frame({server::Exit{}, server::ShowPopup{"late"}});
  EXPECT_EQ(testing::exits_seen(app_), 1);
  EXPECT_EQ(fired(), std::vector<std::string>{"Popup late"});
}

TEST_F(HandleEventsTest, TriggersRunAfterTheFrameInTheOrderFired) {
  const common_kvo::RenderingWindow window = testing::display(1);
  frame({server::Activate{window}, server::Deactivate{window}, server::ZoomOutCamera{},
         server::SyncDisplayPositions{}});
  EXPECT_EQ(fired(),
            (std::vector<std::string>{"Activate DP-1", "Deactivate DP-1", "ZoomOut", "Sync"}));
}

// One empty side is enough for a refusal: 0x1080 and 1920x0 both fail. Each refused window is
// logged by name and fires no trigger.
TEST_F(HandleEventsTest, AnActivateOfAWindowWithoutWidthOrHeightIsRefusedByName) {
  logging::testing::LogCapture logs;
  frame({server::Activate{testing::display(1, 0, 1080)},
         server::Activate{testing::display(2, 1920, 0)}, server::Ping{}});
  EXPECT_TRUE(fired().empty());
  EXPECT_EQ(logs.texts("orvale::plugins::ui_connector"),
            (std::vector<std::string>{"Refused to activate DP-1: its size 0x1080 is empty",
                                      "Refused to activate DP-2: its size 1920x0 is empty"}));
  EXPECT_EQ(written<ClientMessage>().size(), 1u) << "the requests after it are carried out";
}

// Four requests end in two queues. MoveMouseToOrvale turns into the BackToOrvale hotkey action and
// HotKeyAction passes its own on; StartCalibration and GlassesCommand become fusion commands, the
// calibration also with a line on standard output. Order is checked within each queue, not between
// them.
TEST_F(HandleEventsTest, HotkeyRequestsBecomeHotkeyEventsAndCommandsGoToTheGlasses) {
  const std::string out = frame(
      {server::MoveMouseToOrvale{}, server::HotKeyAction{common_kvo::HotKeyAction::Recenter},
       server::StartCalibration{}, server::GlassesCommand{common_kvo::fusion_command::Recenter{}}});
  EXPECT_EQ(out, "Server requested calibration\n");
  std::vector<common_kvo::HotKeyAction> actions;
  for (const data::HotKeyEvent& event : written<data::HotKeyEvent>())
    actions.push_back(event.action);
  EXPECT_EQ(actions, (std::vector{common_kvo::HotKeyAction::BackToOrvale,
                                  common_kvo::HotKeyAction::Recenter}));
  EXPECT_EQ(written<common_kvo::FusionCommand>(),
            (std::vector<common_kvo::FusionCommand>{common_kvo::fusion_command::StartCalibration{},
                                                    common_kvo::fusion_command::Recenter{}}));
}

TEST_F(HandleEventsTest, ACameraMoveIsStoredWithTheFrameClock) {
  // Two empty frames move the clock on first, so that a received_at left at zero could not pass
  // for the frame's time.
  frame({});
  frame({});
  frame({server::CameraMoveInput{0, 0, 1}});
  const auto& input = resource<data::RemoteCameraInput>();
  EXPECT_EQ(input.movement, glm::vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(input.received_at, app_.world().resource<engine::Time>().elapsed_secs());
  EXPECT_GT(input.received_at, 0.0f);
}

TEST_F(HandleEventsTest, BasicModeValuesAreLimitedAndStoredAtOnceEachWithOneRelayout) {
  struct Case {
    ServerMessage request;
    float curvature;
    float gap;
  };
  const float nan = std::nanf("");
  // The rows build on each other, since the app keeps its values: each row names both values
  // expected after it, and the one not requested must stay as it was. The gap of 0.1 in the first
  // rows is what the app starts with. Curvature -0.5 is limited to 0 and 1.7 to 1; a gap of -3
  // becomes 0.
  const std::vector<Case> cases = {
      {server::SetBasicModeCurvature{-0.5f}, 0.0f, 0.1f},
      {server::SetBasicModeCurvature{1.7f}, 1.0f, 0.1f},
      {server::SetBasicModeCurvature{0.25f}, 0.25f, 0.1f},
      {server::SetBasicModeGap{-3.0f}, 0.25f, 0.0f},
      {server::SetBasicModeGap{nan}, 0.25f, 0.0f},
      {server::SetBasicModeGap{0.2f}, 0.25f, 0.2f},
  };
  for (const Case& one : cases) {
    resource<Fired>().names.clear();
    frame({one.request});
    EXPECT_EQ(resource<data::BasicModeCurvature>().value, one.curvature);
    EXPECT_EQ(resource<data::BasicModeGap>().value, one.gap);
    // A relayout is fired even when the stored value stays the same, as with the NaN gap, which
    // finds 0 in place and leaves 0.
    EXPECT_EQ(fired(), std::vector<std::string>{"Relayout"});
  }
  // A NaN curvature is stored as NaN. It needs a check of its own, because NaN equals nothing,
  // itself included, and EXPECT_EQ in the loop would fail.
  frame({server::SetBasicModeCurvature{nan}});
  EXPECT_TRUE(std::isnan(resource<data::BasicModeCurvature>().value));
}

// A key is recorded when its state changes: the second KeyA press adds nothing, and neither does
// the release of KeyB, which was not down. Names are matched by case, so keya is unknown, while
// the written-out escape u0043 is read as the letter C and gives KeyC.
TEST_F(HandleEventsTest, KeysAreRecordedOncePerChangeAndUnknownNamesReported) {
  const std::string out =
      frame({server::KeyboardInput{"KeyA", true}, server::KeyboardInput{"KeyA", true},
             server::KeyboardInput{"KeyB", false}, server::KeyboardInput{"Key\\u0043", true},
             server::KeyboardInput{"keya", true}, server::KeyboardInput{"Unidentified", true},
             server::KeyboardInput{"Key\"", true}});
  EXPECT_EQ(out,
            "Unknown remote keyboard key: keya\n"
            "Unknown remote keyboard key: Unidentified\n"
            "Unknown remote keyboard key: Key\"\n");
  // Nothing applies them in this app: they wait in arrival order.
  EXPECT_EQ(resource<data::RemoteKeyboardInput>().pending,
            (std::vector<std::pair<engine::KeyboardKey, bool>>{
                {engine::KeyboardKey(engine::KeyCode::KeyA), true},
                {engine::KeyboardKey(engine::KeyCode::KeyC), true}}));
}

// Unlike GlassesSettingsTest, this fixture inserts no GlassState, and neither the sync nor the
// reset writes a client message. The field of view is still passed on as a trigger: 30 from the
// update, 25 from the reset.
TEST_F(HandleEventsTest, WithoutGlassesOnlyTheFieldOfViewPartIsCarriedOut) {
  common_kvo::GlassesSettingsUpdate update;
  update.camera_fov = 30.0f;
  frame({server::UpdateGlassesSettings{update}, server::SyncGlassesSettings{},
         server::ResetGlassesSettings{}});
  EXPECT_TRUE(written<ClientMessage>().empty());
  EXPECT_EQ(fired(), (std::vector<std::string>{"Fov 30", "Fov 25"}));
  // The observers here only record, so the 30 was noted but not applied, and the setting stands
  // where it started.
  EXPECT_EQ(resource<persistent_resources::Persistent<persistent_resources::AppSettings>>()
                .get()
                .camera_fov_angle,
            25.0f);
}

// With the field-of-view step: the glasses settings as the UI host sees them.
class GlassesSettingsTest : public ::testing::Test {
 protected:
  GlassesSettingsTest() {
    scene_.app.add_systems(engine::Update, engine::fn<handle_events>);
    scene_.app.insert_resource(persistent_resources::load_glass_state(
        "XREAL Air", testing::storage_under(scene_.home.path())));
    scene_.camera();
  }
  // Runs one request in one update and returns the client messages it led to. cursor_ is kept
  // between calls, so messages of earlier frames are not returned again.
  std::vector<ClientMessage> frame(ServerMessage request) {
    scene_.app.world().resource_mut<engine::Messages<ServerMessage>>().write(std::move(request));
    scene_.app.update();
    std::vector<ClientMessage> sent;
    for (const ClientMessage& message :
         scene_.app.world().resource<engine::Messages<ClientMessage>>().read(cursor_))
      sent.push_back(message);
    return sent;
  }
  persistent_resources::GlassState& glasses() {
    return scene_.app.world().resource_mut<persistent_resources::GlassState>();
  }
  float fov() {
    return scene_.app.world()
        .resource<persistent_resources::Persistent<persistent_resources::AppSettings>>()
        .get()
        .camera_fov_angle;
  }

  testing::PanelScene scene_;
  std::uint64_t cursor_ = 0;
};

TEST_F(GlassesSettingsTest, AResetIsReportedOnceWithTheDefaultFieldOfViewAndTheResetState) {
  // The field of view is moved to 30 and the pause flag flipped before the reset, so that both
  // halves have something to undo.
  EXPECT_EQ(frame(server::UpdateGlassesSettings{{.camera_fov = 30.0f}}).size(), 1u);
  ASSERT_EQ(fov(), 30.0f);
  common_kvo::GlassStatePersistent changed = glasses().get();
  changed.pause_3dof = !changed.pause_3dof;
  (void)glasses().set(changed);

  const std::vector<ClientMessage> sent = frame(server::ResetGlassesSettings{});
  // The expected state is the changed one put through the shared reset function, so the test
  // follows when the reset's defaults change.
  common_kvo::GlassStatePersistent reset = changed;
  common_kvo::reset_glass_state_keep_name(reset);
  // Field of view and glasses state both change, yet one message carries the two.
  EXPECT_EQ(sent, (std::vector<ClientMessage>{client::GlassesSettingsChanged{{25.0f, reset}}}));
  EXPECT_EQ(fov(), 25.0f);
  EXPECT_EQ(glasses().get(), reset);
}

// The two halves of an update are handled separately: 0 degrees is refused and the stored 25
// stays, yet the glasses state sent with it is kept. No message goes out for that frame; the sync
// that follows reports both.
TEST_F(GlassesSettingsTest, ABadFieldOfViewIsRefusedWhileTheGlassesStateIsStored) {
  common_kvo::GlassStatePersistent state = glasses().get();
  state.pause_3dof = !state.pause_3dof;
  logging::testing::LogCapture logs;
  EXPECT_TRUE(
      frame(server::UpdateGlassesSettings{{.camera_fov = 0.0f, .glass_state = state}}).empty());
  EXPECT_EQ(fov(), 25.0f);
  EXPECT_EQ(glasses().get().pause_3dof, state.pause_3dof);
  EXPECT_EQ(frame(server::SyncGlassesSettings{}),
            (std::vector<ClientMessage>{client::GlassesSettingsChanged{{25.0f, glasses().get()}}}));
}

TEST(BasicModeRequests, ThePanelsTakeTheLimitedCurvatureAndTheNewGap) {
  testing::PanelScene scene({.basic_mode = true});
  scene.app.add_systems(engine::Update, engine::fn<handle_events>);
  const engine::Entity first = scene.stand({.id = 1});
  const engine::Entity second = scene.stand({.id = 2});
  auto& requests = scene.app.world().resource_mut<engine::Messages<ServerMessage>>();
  // Both requests wait in the queue before the one update, so the panels have to show them
  // together: curvature limited from 1.7 to 1, and gap 0.5.
  requests.write(server::SetBasicModeCurvature{1.7f});
  requests.write(server::SetBasicModeGap{0.5f});
  scene.app.update();

  const rendering_window_manager::GridStyle style{
      .base_size = 25.0f, .curvature = 1.0f, .gap = 0.5f, .basic = true};
  for (auto [panel, index] : {std::pair{first, 0}, std::pair{second, 1}}) {
    // The expected cell is computed by grid_cell_placement itself from the limited style, so the
    // test shows which values arrive at the panels, not whether the geometry is right. Cells count
    // from 0 and displays from 1, hence index + 1.
    const rendering_window_manager::CellPlacement placement =
        rendering_window_manager::grid_cell_placement(
            style, {.index = index, .displays = 2, .columns = 2},
            testing::display(static_cast<std::uint32_t>(index + 1)));
    EXPECT_EQ(scene.transform(panel).translation, placement.translation) << index;
    EXPECT_EQ(scene.info(panel).curvature, placement.curvature) << index;
  }
}

}  // namespace
}  // namespace orvale::plugins::ui_connector
