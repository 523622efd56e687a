// The pointer on display panels in a headless app over fake monitors, with a private Xvfb as the
// desktop whose pointer is moved: clicks within and beyond 200 ms, the display found by its id,
// picked windows, the selection for grabbing and the selected panel's outline.

#include "plugins/panel_pointer/panel_pointer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/curved_panel_mesh.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "desktop_testing/private_x_server.h"
#include "input_hooks/simulated_input.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"

namespace orvale::plugins::panel_pointer {
namespace {

using namespace std::chrono_literals;
using engine::Entity;
using input_hooks::CursorPosition;

// The log target whose lines the tests compare; `LogCapture::texts` is asked for this one alone,
// so a line logged under another target does not upset an expected list.
constexpr const char* kTarget = "orvale::plugins::panel_pointer";
// Where the desktop's pointer stands before each click or call. No expected landing spot equals
// it, so finding the pointer still here means that nothing moved it.
constexpr CursorPosition kStart{5, 5};

// Sets no x or y, so a landing spot on this display has to take its offset from the monitor listed
// under the same id: with display 2 at x = 1920, the local point (960, 540) becomes (2880, 540).
common_kvo::RenderingWindow display(std::uint32_t id) {
  common_kvo::RenderingWindow window;
  window.id = id;
  window.width = 1920;
  window.height = 1080;
  return window;
}

// Unlike a display, this window carries its own place on the desktop, and its id 40 belongs to no
// fake monitor. A local point is added to `x` and `y`: (10, 20) in a window at (100, 200) is (110,
// 220).
common_kvo::RenderingWindow picked_window(std::int32_t x, std::int32_t y) {
  common_kvo::RenderingWindow window;
  window.id = 40;
  window.x = x;
  window.y = y;
  window.width = 300;
  window.height = 200;
  window.window_type = common_kvo::window_type::PickedTarget{.is_window = true};
  return window;
}

// A headless app with a 1920 × 1080 window looked into from (0, 0, 5), monitors 1 and 2 side by
// side, and the pointer plugin; the desktop's pointer is put at `kStart`.
class PointerApp {
 public:
  // Needs `DISPLAY` to name a running X server already, because the last step moves a real
  // pointer. The fixture sets that up before a test body runs.
  PointerApp() {
    engine::Window window;
    window.resolution = {1920, 1080, 1.0f};
    app.add_plugins(engine::ScenePlugins{window});
    auto fake = std::make_unique<desktop::testing::FakeMonitorSource>();
    // Taken before the `unique_ptr` is moved into the desktop resource, which leaves `fake` empty.
    // The fake lives as long as the app's desktop does.
    monitors = fake.get();
    // Monitor 1 covers x from 0 to 1919 and monitor 2 from 1920 to 3839, which together fill the
    // fixture's 3840-wide screen.
    for (std::uint32_t id : {1u, 2u}) {
      fake->monitors.push_back(
          {.id = id, .x = static_cast<std::int32_t>(id - 1) * 1920, .width = 1920, .height = 1080});
    }
    app.insert_resource(data::AppState{})
        .insert_resource(data::make_desktop(
            std::move(fake), std::make_unique<desktop::testing::FakeWindowSource>(),
            std::make_unique<desktop::testing::FakeDisplaySettings>()))
        .add_plugins(PanelPointerPlugin{});
    // The camera looks straight at the origin, where `panel` stands its panels, so the window's
    // centre (960, 540) always points at a panel's centre.
    app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                      engine::Transform::from_xyz(0, 0, 5).looking_at({0, 0, 0}, {0, 1, 0}));
    // An `EXPECT_`, since gtest's `ASSERT_` macros return from the function and cannot be used in
    // a constructor.
    EXPECT_TRUE(input_hooks::simulate_input(input_hooks::PointerMove{kStart.x, kStart.y}));
  }
  // A panel as an activation spawns it, at the origin, turned as new panels are.
  Entity panel(common_kvo::RenderingWindow window, float curvature = 0.0f,
               glm::vec2 size = {3.3333335f, 1.8750001f}) {
    // The same size and curvature go into the mesh and into the record, so what the pointer hits
    // and what the record says of the panel agree.
    data::VideoRendererInfo info;
    info.rendering_window = std::move(window);
    info.mesh = app.world().resource_mut<engine::Assets<engine::Mesh>>().add(
        data::build_curved_panel_mesh(size.x, size.y, curvature));
    info.panel_size = size;
    info.curvature = curvature;
    engine::Transform place;
    // The scalar part is practically 0 and x is 1, which is half a turn about X: the panel's local
    // +y side ends up at world −y. The outline test counts on this.
    place.rotation = glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
    engine::Mesh3d mesh{info.mesh};
    const Entity entity =
        app.world().spawn(std::move(mesh), place, data::GpuVideoRenderer{}, std::move(info));
    // One frame runs with the panel in the scene before a test clicks on it or selects it.
    app.update();
    return entity;
  }
  // A press and a release `held` apart at the window's point; standard output meanwhile.
  std::string click(glm::vec2 at, std::chrono::milliseconds held) {
    ::testing::internal::CaptureStdout();
    // Each later frame advances the time by `held`. The press and the release take one frame each,
    // so exactly one step lies between them. The step stays set after the click.
    app.world().resource_mut<engine::TimeUpdate>().manual_step = held;
    pointer(engine::PointerInput::Action::press, at);
    pointer(engine::PointerInput::Action::release, at);
    return ::testing::internal::GetCapturedStdout();
  }
  // Each message gets a frame of its own. Written into the same frame, a press and its release
  // would have no time between them.
  void pointer(engine::PointerInput::Action action, glm::vec2 at) {
    app.world().write_message(engine::PointerInput{action, engine::PointerButton::primary, at});
    app.update();
  }
  const data::AppState& state() { return app.world().resource<data::AppState>(); }

  engine::App app;
  // Not owned: it points into the desktop resource held by `app`.
  desktop::testing::FakeMonitorSource* monitors = nullptr;
};

// The desktop: one private Xvfb for the test's process, which keeps its connection to it.
class PanelPointer : public ::testing::Test {
 protected:
  // Declared before `display_`, which reads the server's name while it is being initialised.
  // Members are destroyed in reverse order, so the variable's scope ends while the server still
  // runs.
  desktop::testing::PrivateXServer server_{"3840x1080x24"};
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
};

TEST_F(PanelPointer, AClickOfAtMost200MsMovesThePointerToThatSpotOfItsDisplay) {
  // The two cases sit on either side of the limit: 200 ms still counts as a click, while 201 ms
  // leaves the pointer alone and says so on standard output, not in the log.
  const struct {
    const char* name;
    std::chrono::milliseconds held;
    glm::vec2 at;
    CursorPosition expected;
    std::string out;
    std::vector<std::string> logged;
  } cases[] = {
      {"the centre, 200 ms", 200ms, {960, 540}, {2880, 540}, "", {"Screen Hit: x: 960, y: 540"}},
      {"201 ms", 201ms, {960, 540}, kStart, "Ignore click, duration too long: 201 ms\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that lines logged by the case before are not counted.
    const logging::testing::LogCapture logs;
    PointerApp scene;
    scene.panel(display(2));
    const std::string out = scene.click(c.at, c.held);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(input_hooks::cursor_position(), c.expected);
    EXPECT_EQ(logs.texts(kTarget), c.logged);
  }
}

TEST_F(PanelPointer, AClickOnAPanelOfAPickedWindowLandsInThatWindow) {
  PointerApp scene;
  // The panel's 3 : 2 shape matches the 300 × 200 window. Its centre is the local point (150,
  // 100), which with the window's corner (100, 200) gives (250, 300).
  scene.panel(picked_window(100, 200), 0.0f, {3.0f, 2.0f});
  // The window's centre.
  EXPECT_EQ(scene.click({960, 540}, 50ms), "");
  EXPECT_EQ(input_hooks::cursor_position(), (CursorPosition{250, 300}));
}

TEST_F(PanelPointer, TheDisplayIsFoundAmongTheCurrentMonitorsByItsId) {
  PointerApp scene;
  // On monitor 2 the point 12.5 becomes 1932 on the desktop, while the log keeps the fraction.
  // Without a point a display's centre is used and printed, but a picked window is left alone. An
  // id that is not in the list moves nothing and is logged.
  const struct {
    const char* name;
    common_kvo::RenderingWindow window;
    std::optional<glm::vec2> point;
    bool monitor_gone = false;
    CursorPosition expected;
    std::string out;
    std::vector<std::string> logged;
  } cases[] = {
      {"a point on monitor 2",
       display(2),
       glm::vec2(12.5f, 30.0f),
       false,
       {1932, 30},
       "",
       {"Screen Hit: x: 12.5, y: 30"}},
      {"no point: the display's centre",
       display(1),
       std::nullopt,
       false,
       {960, 540},
       "Center position 960 540\n",
       {}},
      {"a picked window",
       picked_window(100, 200),
       glm::vec2(10.0f, 20.0f),
       false,
       {110, 220},
       "",
       {}},
      {"a picked window without a point",
       picked_window(100, 200),
       std::nullopt,
       false,
       kStart,
       "",
       {}},
      {"a vanished monitor",
       display(2),
       glm::vec2(1.0f, 1.0f),
       true,
       kStart,
       "",
       {"Monitor not found: 2"}},
      {"an unknown id", display(9), std::nullopt, false, kStart, "", {"Monitor not found: 9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the pointer back, since all cases share one scene and one X server. Otherwise a case
    // that expects no move would find the spot of the case before.
    ASSERT_TRUE(input_hooks::simulate_input(input_hooks::PointerMove{kStart.x, kStart.y}));
    const logging::testing::LogCapture logs;
    // A copy, so that dropping monitor 2 for one case leaves the scene's own list whole for the
    // cases after it.
    auto listed = scene.monitors->monitors;
    if (c.monitor_gone) std::erase_if(listed, [](const auto& m) { return m.id == 2; });
    desktop::testing::FakeMonitorSource current;
    current.monitors = listed;
    ::testing::internal::CaptureStdout();
    // Called directly, without a click or a panel. The desktop input is a temporary that lives
    // until the call has returned.
    simulate_pointer_on_display(c.window, c.point, current, *data::make_x11_desktop_input());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(input_hooks::cursor_position(), c.expected);
    EXPECT_EQ(logs.texts(kTarget), c.logged);
  }
}

// Stands outside the fixture because it must have no X server to reach. The failure is expected as
// a line on standard output, and the call returns normally.
TEST(PanelPointerWithoutDesktop, AMoveThatFailsSaysWhy) {
  const platform::testing::ScopedEnv no_display("DISPLAY", ":4093");
  const logging::testing::LogCapture logs;
  desktop::testing::FakeMonitorSource monitors;
  // Monitor 1 has to be listed, or the call would end at the look-up of the display and never try
  // to open the X display.
  monitors.monitors.push_back({.id = 1, .width = 1920, .height = 1080});
  ::testing::internal::CaptureStdout();
  simulate_pointer_on_display(display(1), glm::vec2(1.0f, 2.0f), monitors,
                              *data::make_x11_desktop_input());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error: cannot open the X display \":4093\"\n");
}

// Three clicks on the same spot: one with grabbing as the app starts, one with grabbing off and
// nothing selected, and one with grabbing off and a panel already selected.
TEST_F(PanelPointer, APressSelectsThePanelOnlyWhileGrabbingIsEnabled) {
  PointerApp scene;
  const Entity first = scene.panel(display(1));
  scene.click({960, 540}, 50ms);
  EXPECT_EQ(scene.state().selected_display, first);

  scene.app.world().resource_mut<data::AppState>().panel_grab_enabled = false;
  // The first click left the panel selected, so the selection is emptied here. Otherwise the
  // second click could not show that it selects nothing.
  scene.app.world().resource_mut<data::AppState>().selected_display = std::nullopt;
  scene.click({960, 540}, 50ms);
  EXPECT_EQ(scene.state().selected_display, std::nullopt);

  scene.app.world().resource_mut<data::AppState>().selected_display = first;
  scene.click({960, 540}, 50ms);
  EXPECT_EQ(scene.state().selected_display, first) << "kept while grabbing is off";
}

TEST_F(PanelPointer, TheSelectedPanelIsOutlinedInGreen) {
  // A flat panel has 5 points along each long edge, hence 4 segments, and the bent one 34 points
  // and 33 segments. A curvature that is not a number is outlined like a flat panel.
  const struct {
    const char* name;
    float curvature;
    std::size_t points;  // along each long edge
  } cases[] = {
      {"flat", 0.0f, 5},
      {"half a circle", 1.0f, 34},
      {"a curvature that is not a number", std::numeric_limits<float>::quiet_NaN(), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointerApp scene;
    const Entity shown = scene.panel(display(1), c.curvature);
    scene.app.update();
    EXPECT_TRUE(scene.app.world().resource<engine::Gizmos>().lines().empty()) << "none selected";

    scene.app.world().resource_mut<data::AppState>().selected_display = shown;
    scene.app.update();
    const auto lines = scene.app.world().resource<engine::Gizmos>().lines();
    const std::size_t segments = c.points - 1;
    // Two short side lines come first, then the top edge's segments, then the bottom edge's: 2 + 2
    // × 4 = 10 lines when flat, 2 + 2 × 33 = 68 for the half circle. The indices below rely on
    // this order.
    ASSERT_EQ(lines.size(), 2 + 2 * segments);
    for (const engine::GizmoLine& line : lines) {
      EXPECT_EQ(line.color.to_srgba(), highlight_color().to_srgba());
    }
    EXPECT_NEAR(highlight_color().to_srgba().g, 128.0f / 255.0f, 1e-6f);
    // Turned half a turn about X: the local +y edge lies at world −y.
    const float half_height = 1.8750001f / 2;
    EXPECT_NEAR(lines[0].from.y, half_height, 1e-5f) << "first bottom point";
    EXPECT_NEAR(lines[0].to.y, -half_height, 1e-5f) << "first top point";
    EXPECT_NEAR(lines[0].from.x, lines[0].to.x, 1e-6f);
    EXPECT_LT(lines[0].from.x, lines[1].from.x) << "the left edge first";
    for (std::size_t i = 0; i < segments; ++i) {
      EXPECT_NEAR(lines[2 + i].from.y, -half_height, 1e-5f) << "top polyline";
      EXPECT_NEAR(lines[2 + segments + i].from.y, half_height, 1e-5f) << "bottom polyline";
    }
    // Compared exactly: the last top segment and the right side line must meet in the very same
    // point, so the outline has no gap at that corner.
    EXPECT_EQ(lines[2 + segments - 1].to, lines[1].to) << "the top ends at the last top point";

    // The panel stays selected, so the empty list in the next frame is due to the gizmos' switch
    // alone.
    scene.app.world().resource_mut<engine::Gizmos>().config.enabled = false;
    scene.app.update();
    EXPECT_TRUE(scene.app.world().resource<engine::Gizmos>().lines().empty()) << "disabled";
  }
}

}  // namespace
}  // namespace orvale::plugins::panel_pointer
