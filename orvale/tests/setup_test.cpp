// The scene set-up in a headless app over fake monitors: the monitor choice, the start-up chain
// of triggers up to the first displays, the loading screen and the switch to full screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/desktop.h"
#include "data/input_controllable.h"
#include "data/triggers.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/screen_text.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/setup/setup_plugin.h"
#include "plugins/setup/track_monitors.h"

namespace orvale::plugins::setup {
namespace {

using common_kvo::RenderingWindow;

// What the activation observers were given.
struct Activations {
  // One entry per trigger, so the tests see which kind fired, how often and with what content.
  std::vector<data::ActivateMonitorTrigger> monitors;
  std::vector<data::ActivateFixedDisplaySetupTrigger> fixed;
  std::vector<data::ActivateOrvaleDisplaySetupTrigger> saved;
  // Together with a size of 1 for one kind, a total of 1 proves that the other two kinds did not
  // fire.
  std::size_t count() const { return monitors.size() + fixed.size() + saved.size(); }
};

// The three observers store copies, which the tests can read once the frame is over.
void record_monitors(engine::On<data::ActivateMonitorTrigger> trigger,
                     engine::ResMut<Activations> seen) {
  seen->monitors.push_back(*trigger);
}
void record_fixed(engine::On<data::ActivateFixedDisplaySetupTrigger> trigger,
                  engine::ResMut<Activations> seen) {
  seen->fixed.push_back(*trigger);
}
void record_saved(engine::On<data::ActivateOrvaleDisplaySetupTrigger> trigger,
                  engine::ResMut<Activations> seen) {
  seen->saved.push_back(*trigger);
}

// The width is fixed at 1920, so monitors at x 0 and x 1920 lie side by side without overlapping.
desktop::MonitorInfo desktop_monitor(std::uint32_t id, std::string name, std::int32_t x) {
  return {
      .device_name = name, .friendly_name = name, .id = id, .x = x, .width = 1920, .height = 1080};
}

RenderingWindow display(std::uint32_t id, std::string name) {
  RenderingWindow window;
  window.id = id;
  window.name = name;
  window.friendly_name = name;
  return window;
}

// A display asked for on the command line. The id stays 0 unless a test wants the match through
// the desktop's monitor ids.
RenderingWindow wanted_at(std::string name, std::int32_t x, std::int32_t y, std::uint32_t id = 0) {
  RenderingWindow window = display(id, std::move(name));
  window.x = x;
  window.y = y;
  return window;
}

// Runs the whole set-up plugin over fakes. The order is `build()`, then `save_setup()` and
// `add_monitor()` as needed, then `first_frame()`, because the start-up chain runs within that
// first update and sees only what is there by then.
class StartUp : public ::testing::Test {
 protected:
  // Two monitor lists exist side by side: the desktop's, filled here with ids 11 and 12, and the
  // engine's monitor entities, which each test adds itself. The first gives the displays to show,
  // the second the monitor on which the window opens.
  void build(common_kvo::CliArgs cli, OrvaleArgs args = {}) {
    auto monitors = std::make_unique<desktop::testing::FakeMonitorSource>();
    // The pointer is taken before the source moves into the desktop resource. It stays valid only
    // as long as the app keeps that resource.
    desktop_monitors = monitors.get();
    desktop_monitors->monitors = {desktop_monitor(11, "DP-1", 0),
                                  desktop_monitor(12, "DP-2", 1920)};
    // No window comes from the engine's plugins, so a primary window found later is the one the
    // set-up opened.
    app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt});
    app.insert_resource(std::move(cli))
        .insert_resource(std::move(args))
        .insert_resource(data::make_desktop(
            std::move(monitors), std::make_unique<desktop::testing::FakeWindowSource>(),
            std::make_unique<desktop::testing::FakeDisplaySettings>()))
        .init_resource<Activations>()
        .add_observer(engine::fn<record_monitors>)
        .add_observer(engine::fn<record_fixed>)
        .add_observer(engine::fn<record_saved>);
    // Added last, when the arguments, the fake desktop and the recording observers are in place
    // for the plugins to find.
    app.add_plugins(resource_register::ResourceRegisterPlugin{}, SetupPlugin{});
  }
  engine::Entity add_monitor(std::string name, glm::ivec2 position, float scale = 1.0f) {
    return app.world().spawn(engine::Monitor{.name = std::move(name),
                                             .physical_position = position,
                                             .physical_size = {1920, 1080},
                                             .scale_factor = scale});
  }
  // Needs `build()` first, since the persisted resource must exist. The states are default ones:
  // only their number counts in these tests.
  void save_setup(const std::string& name, std::size_t states) {
    app.world().resource_mut<Persisted<common_kvo::OrvaleDisplaySetup>>().get_mut().setups[name] =
        std::vector<common_kvo::ArDisplaySetupState>(states);
  }
  // The first frame's standard output.
  std::string first_frame() {
    ::testing::internal::CaptureStdout();
    // Whatever the start-up prints goes into the returned string, for tests that check the
    // messages.
    app.update();
    return ::testing::internal::GetCapturedStdout();
  }
  const Activations& activations() { return app.world().resource<Activations>(); }

  // The order of these members matters. The variable takes its value from `home`, and the app,
  // declared after both, is destroyed while the folder and the variable still stand.
  const platform::testing::TempDir home{"orvale-setup-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  desktop::testing::FakeMonitorSource* desktop_monitors = nullptr;
  engine::App app;
};

// Two states and two monitors fit together; the refusal cases below show what happens with fewer
// monitors than states.
TEST_F(StartUp, ASavedSetUpActivatesWithItsStatesAndTheMonitors) {
  common_kvo::CliArgs cli;
  cli.orvale_display_setup = "desk";
  cli.initial_rendering_monitors = {display(11, "DP-1"), display(12, "DP-2")};
  build(cli);
  save_setup("desk", 2);
  // One engine monitor is enough to complete the monitor search, and the displays to show do not
  // depend on it: both ids still reach the trigger.
  add_monitor("DP-1", {0, 0});
  const std::string out = first_frame();
  ASSERT_EQ(activations().saved.size(), 1u) << out;
  EXPECT_EQ(activations().count(), 1u);
  EXPECT_EQ(activations().saved[0].name, "desk");
  EXPECT_EQ(activations().saved[0].states.size(), 2u);
  // The windows arrive as given on the command line, in the same order.
  EXPECT_EQ(activations().saved[0].windows, cli.initial_rendering_monitors);
  EXPECT_EQ(app.world().resource<data::UiState>().display_setup_name, "desk");
  EXPECT_NE(out.find("Orvale Display Setup: desk\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Activated Orvale Display Setup: desk\n"), std::string::npos) << out;
}

TEST_F(StartUp, AFixedGridActivatesWithTheMonitors) {
  common_kvo::CliArgs cli;
  // Rows come first, then columns, in the trigger as well as in the printed "(2, 3)".
  cli.fixed_row_column = std::pair{2, 3};
  cli.initial_rendering_monitors = {display(11, "DP-1")};
  build(cli);
  add_monitor("DP-1", {0, 0});
  const std::string out = first_frame();
  ASSERT_EQ(activations().fixed.size(), 1u) << out;
  EXPECT_EQ(activations().count(), 1u);
  EXPECT_EQ(activations().fixed[0].row_column, (std::pair{2, 3}));
  EXPECT_EQ(activations().fixed[0].windows, cli.initial_rendering_monitors);
  EXPECT_NE(out.find("Fixed Row Column: (2, 3)\n"), std::string::npos) << out;
}

TEST_F(StartUp, ListedMonitorsActivate) {
  common_kvo::CliArgs cli;
  // Listed against the desktop's order, so the comparison below also proves that the order of the
  // command line is kept.
  cli.initial_rendering_monitors = {display(12, "DP-2"), display(11, "DP-1")};
  build(cli);
  add_monitor("DP-1", {0, 0});
  first_frame();
  ASSERT_EQ(activations().monitors.size(), 1u);
  EXPECT_EQ(activations().count(), 1u);
  EXPECT_EQ(activations().monitors[0].windows, cli.initial_rendering_monitors);
}

TEST_F(StartUp, WithoutDisplaysTheDesktopMonitorAtTheIndexActivates) {
  OrvaleArgs args;
  // The index counts from 0 in the desktop's list, so 1 means the second monitor there, DP-2 with
  // id 12, although the engine has only DP-1.
  args.monitor_index = 1;
  build({}, args);
  add_monitor("DP-1", {0, 0});
  first_frame();
  ASSERT_EQ(activations().monitors.size(), 1u);
  ASSERT_EQ(activations().monitors[0].windows.size(), 1u);
  EXPECT_EQ(activations().monitors[0].windows[0].id, 12u);
  EXPECT_EQ(activations().monitors[0].windows[0].name, "DP-2");
}

// One start that must activate no display. The fields are in the order in which the cases fill
// them.
struct Refusal {
  std::string name;
  std::optional<std::string> setup;         // asked for
  std::optional<std::size_t> saved_states;  // saved under "desk"
  // Counts only for a case without a set-up, where the list of displays is left empty.
  std::uint32_t monitor_index = 0;
  // Empty when the case checks no message.
  std::string error;  // logged
};

class StartUpRefusals : public StartUp, public ::testing::WithParamInterface<Refusal> {};

TEST_P(StartUpRefusals, ActivateNothing) {
  const Refusal& refusal = GetParam();
  common_kvo::CliArgs cli;
  cli.orvale_display_setup = refusal.setup;
  // A requested set-up gets exactly one monitor, so a saved set-up of two states is too large for
  // it. Without a request the list stays empty and the start falls back on the monitor index.
  if (refusal.setup) cli.initial_rendering_monitors = {display(11, "DP-1")};
  OrvaleArgs args;
  args.monitor_index = refusal.monitor_index;
  build(cli, args);
  // Always saved under "desk", so the case that asks for "x" misses by name although a set-up
  // exists.
  if (refusal.saved_states) save_setup("desk", *refusal.saved_states);
  add_monitor("DP-1", {0, 0});
  logging::testing::LogCapture logs;
  first_frame();
  EXPECT_EQ(activations().count(), 0u);
  // The search for the window's monitor has ended, so the missing activation is a refusal and not
  // a chain that has yet to run.
  EXPECT_TRUE(app.world().resource<data::AppState>().monitor_tracking_done);
  const auto errors = logs.texts("orvale::plugins::setup");
  if (!refusal.error.empty()) {
    EXPECT_NE(std::ranges::find(errors, refusal.error), errors.end()) << refusal.error;
  }
}

// With two desktop monitors the valid indexes are 0 and 1, so 2 is the first one past the end. It
// must neither activate a display nor bring the start down.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpRefusals,
    ::testing::Values(Refusal{"MissingSetUp", "x", 1, 0, "Orvale Display Setup not found: x"},
                      Refusal{"SetUpLargerThanTheMonitors", "desk", 2, 0,
                              "Monitor count is less than transforms count"},
                      Refusal{"IndexPastTheDesktopMonitors", std::nullopt, std::nullopt, 2, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(StartUp, TheWindowCameraAndOverlaysComeUpOnTheChosenMonitor) {
  common_kvo::CliArgs cli;
  // Asks for the second monitor, so a set-up that simply took the first one would fail here.
  cli.monitor = wanted_at("DP-2", 1920, 0, 12);
  cli.immersive_assets = {{"sky", "/assets/sky.exr"}, {"room", "/assets/room.glb"}};
  build(cli);
  // Only "sky" has a saved transform. "room" has none and must come up at the origin, as the list
  // at the end of the test expects.
  app.world()
      .resource_mut<Persisted<persistent_resources::ImmersiveScenePersistent>>()
      .get_mut()
      .assets["sky"] = common_kvo::Transform{.translation = {1, 2, 3}};
  add_monitor("DP-1", {0, 0});
  const engine::Entity dp2 = add_monitor("DP-2", {1920, 0});
  const std::string out = first_frame();
  // The entities and resources below are read after a second frame, while `out` holds the output
  // of the first alone.
  app.update();

  EXPECT_NE(out.find("Selected Monitor: DP-2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Adding immersive asset: ImmersiveAsset { name: \"sky\""), std::string::npos)
      << out;
  // `single()` gives a value only for exactly one match, so this also checks that no second
  // primary window was opened.
  auto window = app.world()
                    .query<engine::Entity, const engine::Window&, const MonitorRef&,
                           engine::With<engine::PrimaryWindow>>()
                    .single();
  ASSERT_TRUE(window);
  auto [entity, settings, monitor] = *window;
  EXPECT_EQ(settings.title, "TarnXR Orvale");
  EXPECT_EQ(settings.level, engine::WindowLevel::always_on_top);
  EXPECT_FALSE(settings.resizable);
  // The position names the monitor entity itself and so does not hang on which monitor is current
  // or primary.
  EXPECT_EQ(settings.position, engine::WindowPosition::centered(engine::MonitorSelection::of(dp2)));
  EXPECT_EQ(monitor.monitor, dp2);
  EXPECT_EQ(app.world().resource<DesiredMonitor>().monitor, dp2);

  const std::optional<engine::Entity> camera = app.world().resource<data::AppState>().camera;
  ASSERT_TRUE(camera);
  EXPECT_NE(app.world().get<data::InputControllableEntity>(*camera), nullptr);
  const engine::Camera* view = app.world().get<engine::Camera>(*camera);
  ASSERT_NE(view, nullptr);
  // The camera draws into the window found above, not into a default target.
  EXPECT_EQ(view->target, engine::RenderTarget(entity));

  EXPECT_EQ((app.world().query<engine::Entity, engine::With<data::LoadingScreen>>().size()), 1u);
  auto hint = app.world()
                  .query<const engine::Visibility&, const engine_window::ScreenText&,
                         engine::With<RecenterOverlay>>()
                  .single();
  ASSERT_TRUE(hint);
  // The hint exists from the start but is hidden; `update_recenter_overlay_visibility`, tested
  // further down, is what shows it.
  EXPECT_EQ(std::get<0>(*hint), engine::Visibility::hidden);
  EXPECT_EQ(std::get<1>(*hint).size, 12.0f);

  std::vector<std::tuple<glm::vec3, std::string, bool>> assets;
  for (auto [transform, source] : app.world()
                                      .query<const engine::Transform&, const ImmersiveAssetSource&,
                                             engine::With<data::SceneComponent>>())
    assets.emplace_back(transform.translation, source.path, source.environment_image);
  // The comparison covers the order too, which is that of the command line. The last value is true
  // only for the .exr file.
  EXPECT_EQ(assets,
            (std::vector<std::tuple<glm::vec3, std::string, bool>>{
                {{1, 2, 3}, "/assets/sky.exr", true}, {{0, 0, 0}, "/assets/room.glb", false}}));
}

// No engine monitor is added, so a search would find nothing. The tracking must count as done in
// the first frame all the same, since the first displays depend on it and not on a window.
TEST_F(StartUp, AnOpenXrStartSearchesNoMonitorAndOpensNoWindow) {
  common_kvo::CliArgs cli;
  cli.initial_rendering_monitors = {display(11, "DP-1")};
  OrvaleArgs args;
  args.ar_device_type = "OpenXR";
  build(cli, args);
  const std::string out = first_frame();
  EXPECT_TRUE(app.world().resource<data::AppState>().monitor_tracking_done);
  EXPECT_EQ(out.find("Selected Monitor"), std::string::npos) << out;
  EXPECT_EQ((app.world().query<engine::Entity, engine::With<engine::Window>>().size()), 0u);
  EXPECT_EQ(app.world().resource<data::AppState>().camera, std::nullopt) << "the XR camera's";
  EXPECT_EQ(activations().monitors.size(), 1u) << "the first displays still come";
}

// The ending is compared with its dot and its case: ".exr" alone passes, while "exr" and ".EXR" do
// not. The same holds for ".hdr", the second accepted ending.
TEST(ImmersiveAssets, OnlyAnExactExrEndingIsAnEnvironmentImage) {
  EXPECT_TRUE(is_environment_image("/a/sky.exr"));
  EXPECT_TRUE(is_environment_image(".exr"));
  EXPECT_FALSE(is_environment_image("/a/sky.EXR"));
  EXPECT_FALSE(is_environment_image("exr"));
  EXPECT_FALSE(is_environment_image("/a/room.glb"));
  EXPECT_TRUE(is_environment_image("/a/sky.hdr")) << "Radiance images are environments too";
  EXPECT_FALSE(is_environment_image("/a/sky.HDR"));
}

// A monitor of the engine, the display asked for, and whether the two are the same screen.
struct Match {
  std::string name;
  engine::Monitor monitor;
  RenderingWindow wanted;
  bool matches;
};

class TargetDisplay : public ::testing::TestWithParam<Match> {};

TEST_P(TargetDisplay, IsMatchedByNamePositionOrTheDesktopsMonitor) {
  desktop::testing::FakeMonitorSource desktop_monitors;
  // With its corner at the origin and 1920 by 1080 pixels, this monitor covers the points (100,
  // 100) and (500, 500) used by the cases.
  desktop_monitors.monitors = {desktop_monitor(7, "HDMI-1", 0)};
  const Match& match = GetParam();
  EXPECT_EQ(matches_target_display(match.monitor, match.wanted, &desktop_monitors), match.matches);
}

// Each case leaves one way to match. The physical position is divided by the scale and rounded
// before it is compared: 2561 / 2 = 1280.5 becomes 1281, and -1280.5 becomes -1281. A scale of 0
// is taken as 1, so 300 stays 300. In the last two cases name and position both differ, and the id
// of the desktop monitor under (100, 100), which is 7, decides. The first two cases ask for id 0,
// so that monitor cannot match them.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetDisplay,
    ::testing::Values(Match{"ByName",
                            {.name = "DP-1", .physical_position = {500, 500}},
                            wanted_at("DP-1", 9, 9),
                            true},
                      Match{"NameInOtherCaseOnly",
                            {.name = "dp-1", .physical_position = {500, 500}},
                            wanted_at("DP-1", 9, 9),
                            false},
                      Match{"HalfScaledRightRoundsAwayFromZero",
                            {.name = "x", .physical_position = {2561, 0}, .scale_factor = 2.0f},
                            wanted_at("DP-1", 1281, 0),
                            true},
                      Match{"HalfScaledLeftRoundsAwayFromZero",
                            {.name = "x", .physical_position = {-2561, 0}, .scale_factor = 2.0f},
                            wanted_at("DP-1", -1281, 0),
                            true},
                      Match{"ScaleZeroCountsAsOne",
                            {.name = "x", .physical_position = {300, 0}, .scale_factor = 0.0f},
                            wanted_at("DP-1", 300, 0),
                            true},
                      Match{"TheDesktopMonitorAtThePointHasTheId",
                            {.name = "x", .physical_position = {100, 100}},
                            wanted_at("DP-1", 5, 5, 7),
                            true},
                      Match{"TheDesktopMonitorAtThePointHasAnotherId",
                            {.name = "x", .physical_position = {100, 100}},
                            wanted_at("DP-1", 5, 5, 8),
                            false}),
    [](const auto& info) { return info.param.name; });

TEST_F(StartUp, AMonitorWithoutANameIsPrintedAsNoName) {
  // No monitor is asked for, so the unnamed one is accepted and only its printed name is in
  // question.
  build({});
  add_monitor("", {0, 0});
  EXPECT_NE(first_frame().find("Selected Monitor: <no name>\n"), std::string::npos);
}

using StartUpDeathTest = StartUp;

TEST_F(StartUpDeathTest, TheFiftiethFrameWithoutAMatchEndsTheEngine) {
  // In this style the child process starts the test program afresh and runs this test again up to
  // the death statement, so it goes through the 49 frames itself.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  common_kvo::CliArgs cli;
  // Neither the name nor the position fits DP-1, and the id is 0, so every frame's search fails.
  cli.monitor = wanted_at("DP-9", 5000, 5000);
  // Differs from the name in order to show that the message uses the friendly name.
  cli.monitor->friendly_name = "Glasses";
  build(cli);
  add_monitor("DP-1", {0, 0});
  for (int frame = 1; frame <= 49; ++frame)
    app.update();
  // After 49 frames the search is still open, which places the end exactly at the fiftieth.
  EXPECT_FALSE(app.world().resource<data::AppState>().monitor_tracking_done);
  // The update runs only in the child, and the app of this process stays at frame 49. The pattern
  // is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(app.update(), "No monitor found matching Some\\(\"Glasses\"\\)");
}

// The full-screen switch alone, over a primary window and a desired monitor from the start.
class FullScreen : public ::testing::Test {
 protected:
  // Adds just the one system, with the window and the monitor already there, so nothing but the
  // frame count and the pipelines can delay the switch.
  FullScreen() {
    app.insert_resource(engine_window::PipelinesReady{})
        .insert_resource(DesiredMonitor{app.world().spawn(engine::Monitor{})})
        .add_systems(engine::Update, engine::fn<set_full_screen_on_windows_after_delay>);
    window = app.world().spawn(engine::Window{}, engine::PrimaryWindow{});
  }
  // The frame in which the window went full screen, with the pipelines ready from `ready_from`.
  int full_screen_frame(int ready_from) {
    for (int frame = 1; frame <= 20; ++frame) {
      // Set before the update, so the system sees the new value in the same frame.
      app.world().resource_mut<engine_window::PipelinesReady>().ready = frame >= ready_from;
      ::testing::internal::CaptureStdout();
      app.update();
      const std::string out = ::testing::internal::GetCapturedStdout();
      if (app.world().get<engine::Window>(window)->mode.kind ==
          engine::WindowMode::Kind::borderless_fullscreen) {
        // The frame in the message is the system's own count. It must agree with the loop, which
        // starts at 1 with a new app in each test.
        EXPECT_EQ(out,
                  fmt::format("Setting borderless (frame: {}, pipelines ready: true)\n", frame));
        // The switch empties the resource, so there is no monitor left for a second switch.
        EXPECT_FALSE(app.world().resource<DesiredMonitor>().monitor) << "taken";
        return frame;
      }
    }
    // 0 is not a frame of the loop and so fails the caller's comparison when the window never
    // switched.
    return 0;
  }
  engine::App app;
  engine::Entity window;
};

// Two conditions must hold: the pipelines are ready, and at least the fifth frame has come. Ready
// at 3 still waits for 5.
TEST_F(FullScreen, ReadyFromTheThirdFrameGoesAtTheFifth) {
  EXPECT_EQ(full_screen_frame(3), 5);
}

// Past the fifth frame only the pipelines are waited for, and the switch comes in the very frame
// they are ready.
TEST_F(FullScreen, ReadyAtTheEighthGoesAtTheEighth) {
  EXPECT_EQ(full_screen_frame(8), 8);
}

TEST(LoadingScreen, GoesAfterExactlyThirtyReadyFrames) {
  engine::App app;
  app.insert_resource(engine_window::PipelinesReady{})
      .add_systems(engine::Update, engine::fn<remove_windows_loading_state>);
  const engine::Entity loading = app.world().spawn(data::LoadingScreen{});
  std::string out;
  for (int frame = 1; frame <= 40; ++frame) {
    // Ready in even frames only: 20 ready frames out of 40, never two in a row. A count that began
    // again at each unready frame would never get to thirty.
    app.world().resource_mut<engine_window::PipelinesReady>().ready = frame % 2 == 0;
    ::testing::internal::CaptureStdout();
    app.update();
    out += ::testing::internal::GetCapturedStdout();
    // Holds throughout this loop, as 30 alternating ready frames would be reached only at frame
    // 60.
    EXPECT_EQ(app.world().is_alive(loading), frame < 60) << frame;
  }
  EXPECT_EQ(out, "") << "20 ready frames of 40";
  for (int frame = 41; frame <= 70; ++frame) {
    app.world().resource_mut<engine_window::PipelinesReady>().ready = true;
    ::testing::internal::CaptureStdout();
    app.update();
    out += ::testing::internal::GetCapturedStdout();
    // The 20 frames counted so far and 10 more make 30 at frame 50, so the screen lives through
    // frame 49 and is gone after frame 50.
    EXPECT_EQ(app.world().is_alive(loading), frame < 50) << frame;
  }
  // The loop runs on to frame 70 to show that the message does not come again.
  EXPECT_EQ(out, "Pipelines is ready\n") << "once";
}

TEST(CursorIcon, AReleaseGivesThePointerAndAPressTheMoveIcon) {
  engine::App app;
  app.init_resource<engine::ButtonInput<engine::MouseButton>>().add_systems(
      engine::Update, engine::fn<update_cursor_icon>);
  // Starts with the pointer, so the move icon seen later must come from the press.
  const engine::Entity window =
      app.world().spawn(engine::Window{}, engine::CursorIcon{engine::SystemCursorIcon::pointer});
  auto icon = [&] { return app.world().get<engine::CursorIcon>(window)->icon; };
  auto& buttons = app.world().resource_mut<engine::ButtonInput<engine::MouseButton>>();
  buttons.press(engine::MouseButton::Right);
  app.update();
  EXPECT_EQ(icon(), engine::SystemCursorIcon::move);
  // Drops the record of fresh presses but leaves the button held. No input plugin runs here to do
  // this between frames.
  app.world().resource_mut<engine::ButtonInput<engine::MouseButton>>().clear();
  app.update();
  EXPECT_EQ(icon(), engine::SystemCursorIcon::move) << "kept while nothing changes";
  auto& later = app.world().resource_mut<engine::ButtonInput<engine::MouseButton>>();
  // The right button is still held from above, so this counts as a real release, in the same frame
  // as a new press of the left one.
  later.release(engine::MouseButton::Right);
  later.press(engine::MouseButton::Left);
  app.update();
  EXPECT_EQ(icon(), engine::SystemCursorIcon::pointer) << "a release wins over a press";
}

TEST(RecenterHint, FollowsTheAppState) {
  engine::App app;
  app.insert_resource(data::AppState{})
      .add_systems(engine::Update, engine::fn<update_recenter_overlay_visibility>);
  // Starts hidden, so the first check proves a change. Clearing the flag must then hide the hint
  // again.
  const engine::Entity hint = app.world().spawn(RecenterOverlay{}, engine::Visibility::hidden);
  app.world().resource_mut<data::AppState>().show_recenter_hint = true;
  app.update();
  EXPECT_EQ(*app.world().get<engine::Visibility>(hint), engine::Visibility::visible);
  app.world().resource_mut<data::AppState>().show_recenter_hint = false;
  app.update();
  EXPECT_EQ(*app.world().get<engine::Visibility>(hint), engine::Visibility::hidden);
}

TEST(WindowClose, APrimaryWindowsRequestEndsTheEngine) {
  engine::App app;
  app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt});
  app.add_systems(engine::Update, engine::fn<handle_window_close>);
  // Not a primary window, so its close request must leave the engine running.
  const engine::Entity other = app.world().spawn(engine::Window{});
  const engine::Entity primary = app.world().spawn(engine::Window{}, engine::PrimaryWindow{});
  app.world().write_message(engine::WindowCloseRequested{other});
  app.update();
  EXPECT_FALSE(app.should_exit());
  // The same message for the primary window asks for the exit, with success as its result.
  app.world().write_message(engine::WindowCloseRequested{primary});
  app.update();
  EXPECT_EQ(app.should_exit(), engine::AppExit::success());
}

}  // namespace
}  // namespace orvale::plugins::setup
