// The windowed host drawing on demand with a real capture, under an Xvfb of its own with two
// monitors (the panel captures LEFT, the window stands on RIGHT, so its frames are not captured):
// each captured frame draws one frame, a still desktop none, and the desktop's monitor listing
// still follows a monitor added while the loop sleeps.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "data/desktop.h"
#include "desktop/desktop_targets.h"
#include "desktop_testing/private_x_server.h"
#include "engine_window/redraw.h"
#include "engine_window/render_status.h"
#include "engine_window/window_runner.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"
#include "plugins/gpu_capture/gpu_capture_plugin.h"
#include "plugins/setup/desktop_monitors.h"
#include "scene_support.h"

namespace orvale::plugins::gpu_capture {
namespace {

using namespace std::chrono_literals;
using platform::testing::run_to_end;

// While on, each update asks for the next within a millisecond, so frames come without events.
struct Ticking {
  // Starts on, so the host keeps updating without input; the monitor test turns it off to let the
  // loop sleep.
  bool on = true;
};

// Asks for an update, not for a drawing: the still-desktop check relies on updates that draw
// nothing. Without a RedrawRequests resource it does nothing.
void tick(engine::Res<Ticking> ticking,
          std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw) {
  if (redraw && ticking->on)
    (*redraw)->update_no_later_than(std::chrono::steady_clock::now() + 1ms);
}

void set_monitor(const std::string& display, const std::string& name, int x) {
  // The geometry is width in pixels/millimetres by height in pixels/millimetres, then the offset.
  // An x of 1024 gives 1024/270x768/203+1024+0, the right half of the 2048-pixel screen; "none"
  // ties the monitor to no output.
  const auto set = run_to_end("xrandr", {"-display", display, "--setmonitor", name,
                                         fmt::format("1024/270x768/203+{}+0", x), "none"});
  ASSERT_EQ(set.status, 0) << set.standard_error;
}

class IdleFramesTest : public ::testing::Test {
 protected:
  // The private server and DISPLAY are members declared above the app, so both are ready before
  // this body runs. The monitors are set up first so that the desktop opened below already has
  // LEFT and RIGHT to list.
  IdleFramesTest() {
    set_monitor(x.display(), "LEFT", 0);
    set_monitor(x.display(), "RIGHT", 1024);
    engine_window::testing::build_scene(app, 320, 240);
    for (engine::Window& window : app.world().query<engine::Window&>())
      window.position = engine::WindowPosition::at({1100, 100});
    if (auto desktop = data::open_x11_desktop()) app.insert_resource(std::move(*desktop));
    app.add_plugins(engine_window::WindowRunnerPlugin{}, setup::DesktopMonitorsPlugin{},
                    gpu_panel_material::GpuPanelMaterialPlugin{}, GpuCapturePlugin{});
    app.init_resource<Ticking>().add_systems(engine::Update, engine::fn<tick>);
    auto made = engine_window::WindowHost::create(
        app, {.vsync = false, .list_monitors = false, .draw_on_demand = true});
    EXPECT_TRUE(made) << made.error().message;
    // On failure the host stays null, which is why each test asserts it before use.
    if (made) host = std::move(*made);
  }
  // The captures are stopped while the host, the app and the X server still exist, and the host
  // goes before the app it was created with.
  ~IdleFramesTest() override {
    if (auto* registry = app.world().get_resource_mut<GpuCaptureRegistry>()) {
      stop_all_captures(*registry);
    }
    host.reset();
  }

  // A panel capturing LEFT.
  void capture_left() {
    engine::World& world = app.world();
    // Just a handle is reserved, with no picture behind it yet; the panel's material and the
    // capture share it.
    const auto image = world.resource_mut<engine::Assets<engine::Image>>().reserve_handle();
    const auto material = world.resource_mut<engine::Assets<GpuPanelMaterial>>().add(
        gpu_panel_material::panel_material({1.6f, 0.9f}, 0.0f, image));
    world.spawn(engine::Mesh3d{world.resource_mut<engine::Assets<engine::Mesh>>().add(
                    engine::Mesh::rectangle(1.6f, 0.9f))},
                engine::MeshMaterial3d<GpuPanelMaterial>{material}, engine::Transform{});
    data::Desktop& desktop = world.resource_mut<data::Desktop>();
    const auto monitors = desktop.monitors->list_monitors().value();
    const auto left = std::ranges::find(monitors, "LEFT", &desktop::MonitorInfo::device_name);
    // Has to come before the iterator is dereferenced for the capture target.
    ASSERT_NE(left, monitors.end());
    capture_targets::CaptureOptions options;
    options.target = desktop::display_target(*left);
    options.fps = 60;
    ASSERT_TRUE(register_capture(options, *desktop.capture_targets, image, material,
                                 world.resource_mut<GpuCaptureRegistry>(),
                                 world.resource<GpuCaptureBridge>().slot));
  }
  std::uint64_t drawn() { return app.world().resource<engine_window::RenderStatus>().frames_drawn; }
  // The count lives in the render sub-app's world, not in the main one that drawn() reads.
  std::uint64_t frames_taken() {
    return app.sub_app(engine::RenderApp).world().resource<GpuCaptureFreshFrameIds>().frames_taken;
  }
  // Frames until `done` holds and ten frames in a row drew nothing.
  template <class Done>
  bool settle(Done done) {
    // Counts quiet frames in a row: a drawn frame sets it back to 0, and frames before the very
    // first drawing do not count. If `done` holds early and the last drawing is frame 8, the loop
    // ends after frame 18. The limit of 2000 frames turns a host that does not settle into a
    // failure.
    int quiet = 0;
    for (int frame = 0; frame < 2000 && (quiet < 10 || !done()); ++frame) {
      const std::uint64_t before = drawn();
      if (host->frame()) return false;
      quiet = drawn() == before && drawn() > 0 ? quiet + 1 : 0;
    }
    return quiet >= 10 && done();
  }
  void set_root(const char* colour) {
    const auto done = run_to_end("xsetroot", {"-display", x.display(), "-solid", colour});
    ASSERT_EQ(done.status, 0) << done.standard_error;
  }

  // The order of these members matters: the server must run before DISPLAY can name it, and both
  // before the app. Destruction goes the other way, so the server outlives its clients.
  desktop::testing::PrivateXServer x{"2048x768x24"};
  platform::testing::ScopedEnv display{"DISPLAY", x.display()};
  engine::App app;
  std::unique_ptr<engine_window::WindowHost> host;
};

TEST_F(IdleFramesTest, EachCapturedFrameDrawsOneFrameAndAStillDesktopNone) {
  ASSERT_NE(host, nullptr);
  ASSERT_NE(app.world().get_resource<data::Desktop>(), nullptr);
  capture_left();
  ASSERT_TRUE(settle([&] { return frames_taken() > 0; }));
  std::uint64_t taken = frames_taken();
  std::uint64_t before = drawn();
  // Ticking is on, so these frames come without any event and would show needless drawing.
  for (int frame = 0; frame < 50; ++frame)
    ASSERT_FALSE(host->frame().has_value());
  EXPECT_EQ(frames_taken(), taken) << "a still desktop is not captured";
  EXPECT_EQ(drawn(), before);

  set_root("red");
  ASSERT_TRUE(settle([&] { return frames_taken() > taken; }));
  // Compares differences, as one change of the root may reach the capture in more than one piece.
  // Each captured frame has to be matched by one drawn frame.
  EXPECT_EQ(drawn() - before, frames_taken() - taken);
}

TEST_F(IdleFramesTest, AMonitorAddedWhileTheLoopSleepsIsListed) {
  ASSERT_NE(host, nullptr);
  // With a condition that already holds, this just waits for ten frames in a row without drawing.
  ASSERT_TRUE(settle([] { return true; }));
  app.world().resource_mut<Ticking>().on = false;
  const std::uint64_t before = drawn();
  set_monitor(x.display(), "EXTRA", 512);
  const auto listed = [&] {
    for (const engine::Monitor& monitor : app.world().query<const engine::Monitor&>()) {
      if (monitor.name == "EXTRA") return true;
    }
    return false;
  };
  // The frames wait for the next listing, twice a second: nothing else asks for an update.
  for (auto until = std::chrono::steady_clock::now() + 60s;
       !listed() && std::chrono::steady_clock::now() < until;) {
    ASSERT_FALSE(host->frame().has_value());
  }
  EXPECT_TRUE(listed());
  // Listing the new monitor takes updates, but nothing visible changed, so no frame may have been
  // drawn.
  EXPECT_EQ(drawn(), before);
}

}  // namespace
}  // namespace orvale::plugins::gpu_capture
