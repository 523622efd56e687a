// The rendering-window manager on a private Xvfb of three side-by-side RandR monitors, each
// covered by a window of its own colour, drawn offscreen on lavapipe: one activation makes three
// live panels in a row, and deactivating them all ends the engine with nothing left running.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ar_bridge/ar_bridge.h"
#include "concurrency_testing/thread_names.h"
#include "data/desktop.h"
#include "data/start_options.h"
#include "desktop/rendering_windows.h"
#include "desktop_testing/private_x_server.h"
#include "logging_testing/log_capture.h"
#include "panel_triggers.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/gpu_capture/gpu_capture_plugin.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/rendering_window_manager/rendering_window_manager_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/shutdown/exit_flags.h"
#include "plugins/shutdown/shutdown_plugin.h"
#include "scene_support.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

using namespace std::chrono_literals;
using engine_window::testing::kBlue;
using engine_window::testing::kGreen;
using engine_window::testing::kRed;
using engine_window::testing::near_color;
using engine_window::testing::on_screen;
using engine_window::testing::Rgba;
using platform::testing::run_to_end;

// Runs capture and rendering end to end against a real X server. The fixture splits one X screen
// into three monitors, paints them with child processes and adds the plugins to an offscreen app.
// The kMonitors table drives both sides: its offsets and colour names set up the server, and its
// sampled colours judge the rendered frame. Tests list the monitors, fire an activation, aim the
// camera and render until the colours match. The second test then removes the panels one by one
// and follows textures, registry entries, threads and the exit flag.
struct Monitor {
  const char* name;
  int x;
  const char* colour;
  Rgba seen;
};
constexpr std::array<Monitor, 3> kMonitors = {
    {{"LEFT", 0, "red", kRed}, {"MIDDLE", 1920, "green", kGreen}, {"RIGHT", 3840, "blue", kBlue}}};
// The step is one panel width plus a gap, 3.3333335 + 0.2 = 3.5333335, counted from a first panel
// at 0.
constexpr std::array<float, 3> kPanelX = {0.0f, 3.5333335f, 7.066667f};

// Counts by thread name rather than by registry entry, so a capture that lost its entry but still
// runs is seen.
std::size_t capture_threads() {
  std::size_t count = 0;
  for (const std::string& name : concurrency::testing::thread_names())
    count += name.starts_with("gpu_capture") ? 1 : 0;
  return count;
}

class ThreeMonitorPanels : public engine_window::testing::OffscreenSceneTest {
 protected:
  // The monitors are defined and the painters started before the desktop is opened, since the
  // tests expect that desktop to list three monitors.
  ThreeMonitorPanels() : OffscreenSceneTest({.width = 480, .height = 160, .ui = false}) {
    shutdown::exit_prepared().store(false);
    for (const Monitor& monitor : kMonitors) {
      // RandR takes pixels over millimetres for width and height, then the offset, so the second
      // monitor reads 1920/508x1080/286+1920+0.
      const std::string geometry = fmt::format("1920/508x1080/286+{}+0", monitor.x);
      // Only the monitor at 0 names the real output. An output belongs to one monitor at a time,
      // so naming it again would take it away from the first.
      auto set = run_to_end("xrandr", {"-display", x.display(), "--setmonitor", monitor.name,
                                       geometry, monitor.x == 0 ? "screen" : "none"});
      EXPECT_EQ(set.status, 0) << set.standard_error;
      // With equal foreground and background the logo vanishes and leaves a plain rectangle. The
      // window lasts as long as its process, so the process is kept in painters.
      painters.push_back(std::make_unique<platform::testing::ChildProcess>(
          "xlogo", std::vector<std::string>{"-display", x.display(), "-bg", monitor.colour, "-fg",
                                            monitor.colour, "-geometry",
                                            fmt::format("1920x1080+{}+0", monitor.x)}));
    }
    app.insert_resource(common_kvo::CliArgs{})
        .insert_resource(OrvaleArgs{})
        .insert_resource(ar_bridge::idle_ar_bridge())
        .insert_resource(data::open_x11_desktop().value());
    app.add_plugins(gpu_panel_material::GpuPanelMaterialPlugin{}, gpu_capture::GpuCapturePlugin{},
                    resource_register::ResourceRegisterPlugin{}, RenderingWindowManagerPlugin{},
                    shutdown::ShutdownPlugin{});
  }
  // The desktop's connection closes before its X server ends.
  ~ThreeMonitorPanels() override {
    app.world().remove_resource<data::Desktop>();
    // The flag outlives the fixture, and the deactivation test ends with it set; left so, it would
    // carry over into whatever runs next in the process.
    shutdown::exit_prepared().store(false);
  }
  void TearDown() override {
    // The activation test ends with three captures still registered. They are stopped while the
    // app and its registry exist, before the base class tears down.
    gpu_capture::stop_all_captures(app.world().resource_mut<gpu_capture::GpuCaptureRegistry>());
    OffscreenSceneTest::TearDown();
  }

  // The three monitors as the desktop lists them, in order.
  std::vector<common_kvo::RenderingWindow> monitors() {
    return desktop::get_rendering_windows(*app.world().resource<data::Desktop>().monitors);
  }
  template <class Trigger>
  std::string fire(Trigger trigger) {
    return orvale::testing::fire(app, std::move(trigger));
  }
  std::vector<engine::Entity> panels() { return orvale::testing::display_panels(app); }
  // The camera in front of the row's middle, all three panels in view.
  void face_the_row() {
    const float middle = kPanelX[1];
    *app.world().get<engine::Transform>(engine_window::testing::scene_camera(app)) =
        engine::Transform::from_xyz(middle, 0.0f, 4.0f)
            .looking_at(glm::vec3(middle, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  }
  // Frames until every panel shows its monitor's colour at a point of its upper left, away from
  // the cursor in the middle of the desktop.
  ::testing::AssertionResult panels_show_their_monitors() {
    // Captured pictures reach the panels some time after the activation, so a wrong colour counts
    // as a failure only once the two minutes are over.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    ::testing::AssertionResult seen = ::testing::AssertionFailure() << "no frame";
    while (std::chrono::steady_clock::now() < deadline) {
      const renderer::Image image = frames(1);
      seen = ::testing::AssertionSuccess();
      // Stops at the first mismatch, so after a timeout the message names one monitor, from the
      // last frame drawn.
      for (std::size_t i = 0; i < kMonitors.size() && seen; ++i) {
        // A panel reaches about 1.67 to each side and 0.94 up and down from its centre, so an
        // offset of (-1, 0.5) lies well inside its edges.
        seen =
            near_color(image, on_screen(app, {kPanelX[i] - 1.0f, 0.5f, 0.0f}), kMonitors[i].seen);
        if (!seen) seen << " on " << kMonitors[i].name;
      }
      if (seen) return seen;
    }
    return seen;
  }

  // Members are built in this order: DISPLAY can be set only once the server has a name. They are
  // destroyed in reverse, so the painters go before the server they draw on.
  desktop::testing::PrivateXServer x{"5760x1080x24"};
  platform::testing::ScopedEnv display{"DISPLAY", x.display()};
  const platform::testing::TempDir home{"orvale-panels-render-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  std::vector<std::unique_ptr<platform::testing::ChildProcess>> painters;
  logging::testing::LogCapture log;
};

TEST_F(ThreeMonitorPanels, OneActivationShowsEachMonitorOnItsPanel) {
  auto listed = run_to_end("xrandr", {"-display", x.display(), "--listactivemonitors"});
  ASSERT_EQ(listed.status, 0) << listed.standard_error;
  EXPECT_NE(listed.standard_output.find("Monitors: 3"), std::string::npos)
      << listed.standard_output;
  const std::vector<common_kvo::RenderingWindow> windows = monitors();
  ASSERT_EQ(windows.size(), 3u);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    EXPECT_EQ(windows[i].name, kMonitors[i].name);
    EXPECT_EQ(windows[i].x, kMonitors[i].x);
  }

  frames(1);
  const std::string out = fire(data::ActivateMonitorTrigger{windows});
  const std::vector<engine::Entity> made = panels();
  ASSERT_EQ(made.size(), 3u) << out;
  for (std::size_t i = 0; i < made.size(); ++i) {
    const engine::Transform& transform = *app.world().get<engine::Transform>(made[i]);
    EXPECT_EQ(transform.translation, glm::vec3(kPanelX[i], 0.0f, 0.0f));
    // The glm constructor takes w first, so the 1 is the x part and the turn is about the x axis.
    // The comparison is exact.
    EXPECT_EQ(transform.rotation, glm::quat(half_turn_w, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(transform.scale, glm::vec3(1.0f));
    const auto& info = *app.world().get<data::VideoRendererInfo>(made[i]);
    EXPECT_EQ(info.panel_size, glm::vec2(3.3333335f, 1.8750001f));
    EXPECT_EQ(info.rendering_window, windows[i]);
  }
  EXPECT_EQ(app.world().resource<gpu_capture::GpuCaptureRegistry>().entries.size(), 3u);
  EXPECT_EQ(capture_threads(), 3u);

  face_the_row();
  EXPECT_TRUE(panels_show_their_monitors());
  for (const auto& record : log.records()) {
    EXPECT_LT(record.level, spdlog::level::warn) << record;
  }
}

TEST_F(ThreeMonitorPanels, DeactivatingEveryPanelEndsTheEngineWithNoCaptureLeft) {
  frames(1);
  const std::vector<common_kvo::RenderingWindow> windows = monitors();
  ASSERT_EQ(windows.size(), 3u);
  fire(data::ActivateMonitorTrigger{windows});
  face_the_row();
  ASSERT_TRUE(panels_show_their_monitors());

  std::string out;
  for (const common_kvo::RenderingWindow& window : windows) {
    // Looked up again in each round, because the previous front panel is gone. Panels stand in the
    // order of the windows, so the front one belongs to this window.
    const engine::Entity panel = panels().front();
    // Copied before the trigger fires, since the component that holds it goes with the panel.
    const engine::Handle<engine::Image> image =
        app.world().get<data::VideoRendererInfo>(panel)->image;
    ASSERT_NE(engine_window::testing::gpu_assets(app).texture(image.id()), nullptr);
    out = fire(data::DeactivateMonitorTrigger{window});
    EXPECT_NE(out.find(fmt::format("Monitor Deactivated: {}\n", window.id)), std::string::npos)
        << out;
    EXPECT_NE(out.find(fmt::format("Removing Entity {}\n", engine::to_string(panel))),
              std::string::npos)
        << out;
    // Removing the last panel asks for the exit, and the frame that returns it is checked after
    // the loop. The earlier rounds draw a frame here, which must not end the app and after which
    // the texture must be gone.
    if (&window != &windows.back()) {
      EXPECT_FALSE(host->frame().has_value());
      EXPECT_EQ(engine_window::testing::gpu_assets(app).texture(image.id()), nullptr)
          << "the panel's texture went with its image";
    }
  }
  EXPECT_NE(out.find("No Window to render, Closing Orvale\n"), std::string::npos) << out;
  const std::optional<engine::AppExit> exit = host->frame();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->is_success());
  EXPECT_TRUE(shutdown::exit_prepared().load());
  EXPECT_TRUE(panels().empty());
  EXPECT_TRUE(app.world().resource<gpu_capture::GpuCaptureRegistry>().entries.empty());
  EXPECT_EQ(capture_threads(), 0u) << "every capture thread joined";
  EXPECT_TRUE(std::ranges::none_of(log.texts("orvale::gpu_capture"), [](const std::string& line) {
    return line.starts_with("Stopping");
  })) << "nothing left to stop at the exit";
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager
