// Live captures of a private Xvfb shown on a panel drawn offscreen on lavapipe: the frames of a
// monitor and of a window reach the panel, imported once per frame size where the device samples
// host memory and copied into the panel's texture where it cannot.

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <thread>

#include "concurrency_testing/thread_names.h"
#include "desktop/desktop_targets.h"
#include "desktop_testing/private_x_server.h"
#include "desktop_testing/top_level_windows.h"
#include "engine_window/render_plugin.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"
#include "plugins/gpu_capture/gpu_capture_plugin.h"
#include "scene_support.h"

namespace orvale::plugins::gpu_capture {
namespace {

using namespace std::chrono_literals;
using engine_window::testing::gpu_assets;
using engine_window::testing::kBlue;
using engine_window::testing::kRed;
using engine_window::testing::near_color;
using engine_window::testing::on_screen;
using engine_window::testing::Rgba;
using gpu_panel_material::GpuPanelMaterialPlugin;
using platform::testing::run_to_end;

constexpr std::uint32_t kSize = 128;
constexpr const char* kTarget = "orvale::gpu_capture";

// The desktop of the private server as capture targets.
struct Desktop {
  explicit Desktop(const std::string& display)
      : connection(desktop::X11Connection::open(display).value()),
        monitors(desktop::make_xrandr_monitor_source(connection).value()),
        windows(desktop::make_x11_window_source(connection)),
        targets(*monitors, *windows) {}

  // Order matters here: members are built from the top and destroyed from the bottom. Both sources
  // are made from the connection and the targets refer to both sources, so the connection comes
  // first and the targets last.
  std::shared_ptr<desktop::X11Connection> connection;
  std::unique_ptr<desktop::MonitorSource> monitors;
  std::unique_ptr<desktop::WindowSource> windows;
  capture_targets::CaptureTargets targets;
};

// Drives a whole capture: capture() puts a panel in the scene and registers a capture for its
// image, frames() runs the app, and panel_turns() reads the rendered picture until the captured
// colour shows. The capture works on a thread of its own, so the tests wait against a deadline and
// do not count frames.
class GpuCaptureTest : public engine_window::testing::OffscreenSceneTest {
 protected:
  GpuCaptureTest() : OffscreenSceneTest({.width = kSize, .height = kSize, .ui = false}) {
    app.add_plugins(GpuPanelMaterialPlugin{}, GpuCapturePlugin{});
  }
  // The captures end before their X server.
  void TearDown() override {
    // GoogleTest calls TearDown before the fixture's members are destroyed, so x and desktop still
    // exist here. Stopping joins the capture threads, which leaves none to read from a closed
    // server.
    stop_all_captures(registry());
    OffscreenSceneTest::TearDown();
  }

  // A panel of the camera's scene showing a reserved, empty image; its capture of the target.
  void capture(const desktop::CaptureTarget& target) {
    engine::World& world = app.world();
    // The handle has an id but no pixels yet. The material and the capture both get this same
    // handle, which is how captured frames end up on this panel.
    image = images().reserve_handle();
    material = world.resource_mut<engine::Assets<GpuPanelMaterial>>().add(
        gpu_panel_material::panel_material({1.6f, 0.9f}, 0.0f, image));
    world.spawn(engine::Mesh3d{meshes().add(engine::Mesh::rectangle(1.6f, 0.9f))},
                engine::MeshMaterial3d<GpuPanelMaterial>{material}, engine::Transform{});
    capture_targets::CaptureOptions options;
    options.target = target;
    options.fps = 60;
    ASSERT_TRUE(register_capture(options, desktop.targets, image, material, registry(),
                                 world.resource<GpuCaptureBridge>().slot));
  }
  void set_root(const char* colour) {
    auto done = run_to_end("xsetroot", {"-display", x.display(), "-solid", colour});
    ASSERT_EQ(done.status, 0) << done.standard_error;
  }
  desktop::CaptureTarget only_monitor() {
    return desktop::display_target(desktop.monitors->list_monitors().value().front());
  }
  // Frames until a point of the panel away from the cursor (which stays at the centre of the
  // screen) shows the colour.
  ::testing::AssertionResult panel_turns(Rgba colour) {
    // Wall-clock time, because captured frames arrive at their own pace and a fixed number of
    // rendered frames could run out before the first one.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    ::testing::AssertionResult seen = ::testing::AssertionFailure() << "no frame";
    while (std::chrono::steady_clock::now() < deadline) {
      const renderer::Image image = frames(1);  // the camera is placed by the first frame
      // The panel spans ±0.8 by ±0.45 about its centre, so this point is halfway to the side edge
      // (0.4 of 0.8) and a little under halfway up (0.2 of 0.45).
      seen = near_color(image, on_screen(app, {-0.4f, 0.2f, 0.0f}), colour);
      if (seen) return seen;
    }
    return seen;
  }
  CaptureContextSlot& slot() { return *app.world().resource<GpuCaptureBridge>().slot; }
  GpuCaptureRegistry& registry() { return app.world().resource_mut<GpuCaptureRegistry>(); }
  std::uint64_t textures_made() {
    // The texture counters live in the render sub-app's world, not in the main world that holds
    // the registry and the bridge.
    return app.sub_app(engine::RenderApp).world().resource<GpuCaptureFreshFrameIds>().textures_made;
  }
  std::size_t lines(const std::string& text) {
    return std::ranges::count(log.texts(kTarget), text);
  }

  // These members are built before the constructor's body adds the plugins, so by then the log
  // listens and DISPLAY names the private server. The server precedes the variable and the desktop
  // because both are made from its display name, and it is destroyed after them.
  logging::testing::LogCapture log;
  desktop::testing::PrivateXServer x{"1024x768x24"};
  platform::testing::ScopedEnv display{"DISPLAY", x.display()};
  Desktop desktop{x.display()};
  engine::Handle<engine::Image> image;
  engine::Handle<GpuPanelMaterial> material;
};

TEST_F(GpuCaptureTest, AMonitorsPanelFollowsTheRootWithOneImport) {
  set_root("red");
  capture(only_monitor());
  EXPECT_EQ(slot().waiting(), 1u) << "started before the first render frame's warm-up";
  EXPECT_TRUE(panel_turns(kRed));
  EXPECT_EQ(slot().waiting(), 0u);
  set_root("blue");
  EXPECT_TRUE(panel_turns(kBlue));
  EXPECT_EQ(textures_made(), 1u) << "one import over the capture's life";
  EXPECT_TRUE(gpu_assets(app).texture(image.id())->on_host_memory());
  EXPECT_EQ(lines("GPU capture X11+Vulkan bridge ready"), 1u);
  EXPECT_EQ(lines("GPU capture stream X11+Vulkan device ready"), 1u);
  EXPECT_EQ(lines("GPU capture stream active (1024×768)"), 1u);
  EXPECT_EQ(lines("GPU capture thread spawned (1024×768 @ 60 fps)"), 1u);
  EXPECT_EQ(lines(std::string(first_drawn_line) + " (1024×768)"), 1u)
      << "once, however many frames";
  EXPECT_TRUE(app.world().resource<GpuCapturePendingMaterialRefresh>().ids.empty());

  stop_all_captures(registry());
  EXPECT_TRUE(registry().entries.empty());
  // Checked without waiting: the stop returns only once the thread has ended.
  EXPECT_EQ(concurrency::testing::threads_named("gpu_capture_1"), 0u) << "joined";
  stop_all_captures(registry());
  EXPECT_EQ(lines("Stopping 1 GPU capture stream(s)"), 1u) << "none stopped: nothing said";
  EXPECT_TRUE(panel_turns(kBlue)) << "the panel keeps its last frame";
}

TEST_F(GpuCaptureTest, AWindowsPanelFollowsItsResizeAndKeepsItsLastFrame) {
  set_root("blue");
  // Background and foreground are both red, so the logo's shape cannot affect the sampled point,
  // and the blue root would show if the monitor were captured in the window's place.
  platform::testing::ChildProcess xlogo(
      "xlogo", {"-display", x.display(), "-bg", "red", "-fg", "red", "-geometry", "320x240"});
  desktop::testing::TopLevelWindows windows(x.display());
  std::optional<std::uint64_t> window;
  for (auto until = std::chrono::steady_clock::now() + 60s;
       !window && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
    window = windows.find("xlogo");
  }
  ASSERT_TRUE(window) << "xlogo shows its window";
  auto target = desktop.targets.find_capture_target({.name = "xlogo"});
  ASSERT_TRUE(target) << "found by title";
  capture(*target);
  EXPECT_TRUE(panel_turns(kRed));

  // xdotool gets no display argument and finds the private server through the DISPLAY that the
  // fixture set. Going from 320×240 to 800×600 changes the frame size, which calls for a second
  // texture.
  auto resized = run_to_end("xdotool", {"windowsize", std::to_string(*window), "800", "600"});
  ASSERT_EQ(resized.status, 0) << resized.standard_error;
  for (auto until = std::chrono::steady_clock::now() + 60s;
       textures_made() < 2 && std::chrono::steady_clock::now() < until;) {
    frames(1);
  }
  EXPECT_EQ(textures_made(), 2u) << "one more import";
  EXPECT_EQ(lines("GPU capture stream resized to 800×600"), 1u);
  EXPECT_TRUE(panel_turns(kRed));

  // SIGKILL gives the client no chance to close its window; the server destroys it when the
  // connection drops. Nothing here stops the capture, so its thread has to notice the loss and end
  // by itself.
  xlogo.send_signal(SIGKILL);
  for (auto until = std::chrono::steady_clock::now() + 60s;
       concurrency::testing::threads_named("gpu_capture_1") > 0 &&
       std::chrono::steady_clock::now() < until;) {
    frames(1);
  }
  EXPECT_EQ(concurrency::testing::threads_named("gpu_capture_1"), 0u) << "its capture ended";
  for (const auto& record : log.records()) {
    EXPECT_LT(record.level, spdlog::level::err) << record;
  }
  EXPECT_TRUE(panel_turns(kRed)) << "the panel keeps its last frame";
}

TEST_F(GpuCaptureTest, TheCursorIsPlacedOnThePanelAndAMoveCapturesNoFrame) {
  auto move_to = [&](const char* at_x, const char* at_y) {
    auto done = run_to_end("xdotool", {"mousemove", at_x, at_y}, {{"DISPLAY", x.display()}});
    ASSERT_EQ(done.status, 0) << done.standard_error;
  };
  // The cursor's picture's left edge in texture coordinates, once the material has one.
  auto cursor_left = [&]() -> std::optional<float> {
    // Entry 1 of the material's images is the cursor's picture. A cursor[2] of zero or less means
    // that there is no cursor to draw, so cursor[0] is read only after that check.
    const auto& materials = app.world().resource<engine::Assets<GpuPanelMaterial>>();
    const GpuPanelMaterial* shown = materials.get(material);
    if (shown == nullptr || !shown->images[1].is_valid() || shown->params.cursor[2] <= 0.0f) {
      return std::nullopt;
    }
    return shown->params.cursor[0];
  };
  auto frames_until_left = [&](auto near) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      frames(1);
      if (const auto left = cursor_left(); left && near(*left)) return true;
    }
    return false;
  };
  set_root("red");
  // The pointer is placed before the capture starts: 256 of 1024 pixels is 0.25 of the width. The
  // picture's left edge falls short of that by the hot spot's offset, and the lower bound of 0.2
  // leaves about 51 pixels for it.
  move_to("256", "192");
  capture(only_monitor());
  ASSERT_TRUE(panel_turns(kRed));
  ASSERT_TRUE(frames_until_left([](float left) { return left > 0.2f && left < 0.25f; }))
      << "the picture's corner is left of the hot spot at a quarter of the width";
  const auto& cursor = *app.world().resource<engine::Assets<engine::Image>>().get(
      registry().entries.front().cursor_image);
  EXPECT_GT(cursor.width, 0u);
  EXPECT_EQ(cursor.format, engine::ImageFormat::bgra8_unorm);

  const auto taken = [&] {
    return app.sub_app(engine::RenderApp).world().resource<GpuCaptureFreshFrameIds>().frames_taken;
  };
  // Read once the red root is on the panel and the first cursor position has been reached. The
  // root stays unchanged from here, so a higher count would point to the pointer's move. 768 of
  // 1024 is 0.75, hence the new range.
  const std::uint64_t before = taken();
  move_to("768", "192");
  ASSERT_TRUE(frames_until_left([](float left) { return left > 0.7f && left < 0.75f; }));
  EXPECT_EQ(taken(), before) << "a move alone took a captured frame";
}

TEST_F(GpuCaptureTest, ACaptureRemovedWhileItWaitsForTheContextEndsWithoutAnError) {
  capture(only_monitor());
  // No frame has run, so no context has been published and the capture's thread is still waiting
  // for one. The removal joins that thread, which can succeed only if it also ends the wait.
  ASSERT_EQ(slot().waiting(), 1u);
  remove_capture(registry(), image.id());
  EXPECT_TRUE(registry().entries.empty());
  EXPECT_EQ(concurrency::testing::threads_named("gpu_capture_1"), 0u) << "joined";
  EXPECT_EQ(slot().waiting(), 0u);
  for (const auto& record : log.records()) {
    EXPECT_LT(record.level, spdlog::level::err) << record;
  }
}

// An adopted device whose owner did not enable VK_EXT_external_memory_host.
class CopiedCaptureTest : public GpuCaptureTest {
 protected:
  void SetUp() override {
    renderer::ContextOptions own;
    own.validation = true;
    owner = renderer::GpuContext::create(own).value();
    auto adopted = renderer::GpuContext::adopt({owner->instance(),
                                                owner->physical_device(),
                                                owner->device(),
                                                owner->queue_family(),
                                                0,
                                                {},
                                                true});
    ASSERT_TRUE(adopted);
    // Makes sure of the test's premise: a context that imports host memory would not take the
    // copying path.
    ASSERT_FALSE((*adopted)->imports_host_memory());
    app.world().insert_resource(engine_window::RenderGpuContext{*adopted});
    GpuCaptureTest::SetUp();
  }
  // The adopted context goes before its owner.
  void TearDown() override {
    GpuCaptureTest::TearDown();
    // Members of a derived class are destroyed before those of its base, so owner goes before the
    // app. If the world still held the adopted context then, that context would outlive the device
    // it borrows.
    app.world().remove_resource<engine_window::RenderGpuContext>();
  }

  std::shared_ptr<renderer::GpuContext> owner;
};

TEST_F(CopiedCaptureTest, AMonitorsPanelFollowsTheRootThroughCopies) {
  set_root("red");
  capture(only_monitor());
  EXPECT_TRUE(panel_turns(kRed));
  set_root("blue");
  EXPECT_TRUE(panel_turns(kBlue));
  EXPECT_EQ(textures_made(), 1u) << "one texture, refilled";
  EXPECT_FALSE(gpu_assets(app).texture(image.id())->on_host_memory());
}

// Works on the slot alone: try_recv() does not block, so each state can be looked at in turn.
// Number 2 is forgotten before the context comes, which drops its sender and shows as
// Disconnected, while number 1 stays empty until publish() serves it.
TEST(CaptureContextSlot, ACaptureBeforeTheWarmUpWaitsThenIsServed) {
  auto slot = std::make_shared<CaptureContextSlot>();
  auto [early, early_ready] =
      concurrency::make_channel<std::shared_ptr<const GpuCaptureContext>>(1);
  auto [gone, gone_ready] = concurrency::make_channel<std::shared_ptr<const GpuCaptureContext>>(1);
  slot->serve_or_wait(1, std::move(early));
  slot->serve_or_wait(2, std::move(gone));
  EXPECT_EQ(slot->waiting(), 2u);
  EXPECT_FALSE(early_ready.try_recv());
  slot->forget(2);
  EXPECT_EQ(gone_ready.try_recv().error(), concurrency::TryRecvError::Disconnected)
      << "a stopped capture's thread stops waiting";

  slot->publish(std::make_shared<const GpuCaptureContext>(GpuCaptureContext{true, "llvmpipe"}));
  EXPECT_EQ(slot->waiting(), 0u);
  auto served = early_ready.try_recv();
  ASSERT_TRUE(served);
  EXPECT_TRUE((*served)->import_host_memory);

  auto [late, late_ready] = concurrency::make_channel<std::shared_ptr<const GpuCaptureContext>>(1);
  slot->serve_or_wait(3, std::move(late));
  EXPECT_TRUE(late_ready.try_recv()) << "served at once";
  slot->publish(std::make_shared<const GpuCaptureContext>(GpuCaptureContext{false, "other"}));
  EXPECT_TRUE(slot->context()->import_host_memory) << "the first context stays";
}

}  // namespace
}  // namespace orvale::plugins::gpu_capture
