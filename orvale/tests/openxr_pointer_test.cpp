// The controllers' pointers in an engine against the test runtime on a private Xvfb: a scripted
// aim pose at a panel and the scripted trigger move the desktop's pointer to the pixel the beam
// points at and press and release its left button, heard by an X client of the test. Over a
// panel's window control handle the beam lights the part it hovers and the trigger starts that
// part's action instead; sliding the curvature knob bends the panel in the eye's view.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "data/curved_panel_mesh.h"
#include "data/desktop.h"
#include "data/ui_state.h"
#include "data/video_renderer_info.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "desktop_testing/private_x_server.h"
#include "hand_gesture/button_watcher.h"
#include "logging_testing/log_capture.h"
#include "openxr_binding/spaces.h"
#include "platform_testing/scoped_env.h"
#include "plugins/openxr_controller/controller_pointers.h"
#include "plugins/openxr_controller/interaction_state.h"
#include "plugins/openxr_controller/openxr_controller_plugin.h"
#include "plugins/openxr_controller/window_control_handles.h"
#include "renderer/image.h"
#include "xr_engine.h"

namespace orvale::plugins::openxr_controller {
namespace {

using hand_gesture::testing::ButtonEvent;
using openxr_binding::testing::XrEngine;

// Tests the controllers' pointers from end to end: a step scripted into the test runtime changes a
// hand pose or an input, frames carry it through the plugin, and the outcome is read from the X
// server, the log, the world or the eye's picture. PointerOnPanel holds the set-up and the
// helpers, which the other fixtures inherit. A step has no effect until frames run, so it is
// followed by a fixed number of frames or by a wait for a log line. The button watcher collects
// events until take(), which tests call just before the input they judge.
constexpr const char* kTarget = "orvale::plugins::openxr_controller";
constexpr const char* kRightTrigger = "/user/hand/right/input/trigger/value";

void add_controllers(engine::App& app) {
  app.add_plugins(openxr_binding::OxrSpatialPlugin{}, openxr_binding::OxrSpacePatchingPlugin{});
  app.add_plugins(openxr_binding::OxrActionBindingPlugin{},
                  openxr_binding::OxrActionAttachingPlugin{},
                  openxr_binding::OxrActionSyncingPlugin{}, OpenXrControllerPlugin{});
  // Display 2 is the right half of the 3840 x 1080 screen.
  auto monitors = std::make_unique<desktop::testing::FakeMonitorSource>();
  monitors->monitors.push_back({.id = 1, .x = 0, .width = 1920, .height = 1080});
  monitors->monitors.push_back({.id = 2, .x = 1920, .width = 1920, .height = 1080});
  app.init_resource<data::UiState>();
  app.insert_resource(data::make_desktop(
      std::move(monitors), std::make_unique<desktop::testing::FakeWindowSource>(),
      std::make_unique<desktop::testing::FakeDisplaySettings>()));
}

// xdotool finds the server through DISPLAY, which the fixture sets. Its answer has the form
// "x:2320 y:300 screen:0 window:…" and is cut before " screen:". Without any output the result is
// empty, which equals none of the places written out in the tests.
std::string mouse_location() {
  std::unique_ptr<FILE, int (*)(FILE*)> out(popen("xdotool getmouselocation", "r"), pclose);
  std::string text(256, '\0');
  text.resize(out ? std::fread(text.data(), 1, text.size(), out.get()) : 0);
  return text.substr(0, text.find(" screen:"));
}

// No test looks at the picture of these views. The profile matters more: it decides which input
// paths, such as the right a and b clicks, reach the actions.
constexpr const char* kSmallViews = R"({"view_width": 64, "view_height": 48,
    "interaction_profile": "/interaction_profiles/oculus/touch_controller"})";

class PointerOnPanel : public ::testing::Test {
 protected:
  // Waits for FOCUSED because the runtime hands out no input before it; a trigger scripted earlier
  // would be lost on the tests.
  explicit PointerOnPanel(const char* scenario = kSmallViews)
      : xr_{scenario, openxr_binding::OxrExtensionSet::of({"XR_EXT_hand_tracking"}),
            add_controllers} {
    EXPECT_TRUE(watcher_.open());
    EXPECT_TRUE(xr_.frames_until([&] {
      return std::ranges::count(log_.texts("openxr_binding"), "entered XR state FOCUSED") == 1;
    }));
  }
  // A failed ASSERT leaves only this function: the failure is recorded, but the calling test goes
  // on. The same holds for frames().
  void script(const std::string& step) { ASSERT_EQ(xr_.runtime.apply_step(step.c_str()), 0); }
  void frames(int count) {
    for (int frame = 0; frame < count; ++frame)
      ASSERT_FALSE(xr_.host->frame().has_value());
  }
  // Waits until the log holds exactly `times` lines equal to `line`, counted from the start of the
  // test. A line logged more often than that never satisfies the wait, so this also catches a
  // message that is repeated within one frame.
  bool logged(const std::string& line, const char* target = kTarget, long times = 1) {
    return xr_.frames_until([&] { return std::ranges::count(log_.texts(target), line) == times; });
  }
  // The trigger pressed with the right beam on the panel.
  engine::Entity press_on_a_panel() {
    // The pose is a rotation as x, y, z, w followed by a position. [0, 0, 0, 1] is no rotation, so
    // the beam runs along −z.
    script(R"({"right_hand_pose": [0, 0, 0, 1, 0.3, 0.1, -0.2]})");
    // The pose must have reached the pointer's global transform before the panel is placed
    // relative to it.
    frames(3);
    const engine::Entity panel = panel_ahead_of_the_right_pointer();
    frames(2);
    // Drops what was heard so far, so that a later take() holds only what this press set off.
    watcher_.take();
    script(fmt::format(R"({{"input_path": "{}", "input_value": 1}})", kRightTrigger));
    EXPECT_TRUE(logged(fmt::format("Trigger press on window {} -> Mouse Down", panel)));
    return panel;
  }
  // Falls back to the origin when there is no right pointer.
  glm::vec3 right_pointer() {
    for (auto [transform, is] :
         xr_.app.world().query<const engine::GlobalTransform&, const XrControllerPointer&>()) {
      if (!is.is_left) return transform.translation();
    }
    return glm::vec3{0.0f};
  }
  // A 1.92 x 1.08 flat panel showing display 2, placed as the window manager places panels (a
  // half turn about x), `distance` m ahead of the right pointer so that its beam meets the point
  // showing the display's pixel (400.25, 300.25).
  engine::Entity panel_ahead_of_the_right_pointer(std::uint32_t display = 2,
                                                  float distance = 2.0f) {
    engine::World& world = xr_.app.world();
    const glm::vec3 pointer = right_pointer();
    data::VideoRendererInfo info;
    info.rendering_window.id = display;
    info.rendering_window.width = 1920;
    info.rendering_window.height = 1080;
    info.panel_size = {1.92f, 1.08f};
    info.mesh = world.resource_mut<engine::Assets<engine::Mesh>>().add(
        data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y, 0.0f));
    // The panel is 1.92 m wide for 1920 pixels, so a pixel is 1 mm and the centre is pixel (960,
    // 540). Pixel (400.25, 300.25) lies 559.75 pixels left of the centre and 239.75 above it, so
    // the centre goes 0.55975 m to the right of the beam and 0.23975 m below it. The quarter pixel
    // keeps the hit off a pixel's edge, where a small rounding error could change the result.
    engine::Transform place =
        engine::Transform::from_translation(pointer + glm::vec3(0.55975f, -0.23975f, -distance));
    // glm's constructor takes w first; the tiny value is the cosine of a quarter turn in float, as
    // good as zero.
    place.rotation = glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
    return world.spawn(place, data::GpuVideoRenderer{}, std::move(info));
  }

  // The right beam aimed at a panel that has got its handle.
  engine::Entity a_panel_with_its_handle() {
    // The same aim as in press_on_a_panel, but the trigger stays untouched. The frames after the
    // spawn let the plugin give the new panel its handle, which handle_of depends on.
    script(R"({"right_hand_pose": [0, 0, 0, 1, 0.3, 0.1, -0.2]})");
    frames(3);
    const engine::Entity panel = panel_ahead_of_the_right_pointer();
    frames(3);
    return panel;
  }
  engine::Entity handle_of(engine::Entity panel) {
    for (auto [entity, handle] :
         xr_.app.world().query<engine::Entity, const WindowControlHandle&>()) {
      if (handle.display == panel) return entity;
    }
    // Returning the panel after the failure still gives the caller a living entity, whose
    // transform aim_at_the_handle can dereference.
    ADD_FAILURE() << fmt::format("no handle for {}", panel);
    return panel;
  }
  // Moves the right pointer, looking along world −z, to 2 m in front of the point at `x` across
  // the bar of the panel's handle.
  void aim_at_the_handle(engine::Entity panel, float x) {
    const engine::GlobalTransform bar =
        *xr_.app.world().get<engine::GlobalTransform>(handle_of(panel));
    const glm::vec3 target = bar.transform_point({x, 0.0f, 0.0f}) + glm::vec3(0.0f, 0.0f, 2.0f);
    // Moves the scripted pose by the distance the pointer still has to go, so a constant offset
    // between the scripted pose and the pointer's place in the world cancels out. This works only
    // while pose_ equals the position scripted last.
    pose_ += target - right_pointer();
    script(fmt::format(R"({{"right_hand_pose": [0, 0, 0, 1, {}, {}, {}]}})", pose_.x, pose_.y,
                       pose_.z));
    frames(3);
  }
  // Compares only the start of a line, because some of these messages go on with values that the
  // test does not know beforehand. An earlier matching line in the log counts as well.
  bool started(const std::string& prefix) {
    return xr_.frames_until([&] {
      return std::ranges::any_of(log_.texts(kTarget),
                                 [&](const std::string& line) { return line.starts_with(prefix); });
    });
  }
  const XrControllerInteractionState& state() {
    return xr_.app.world().resource<XrControllerInteractionState>();
  }

  // The position in the last scripted right hand pose, as aim_at_the_handle needs it.
  glm::vec3 pose_{0.3f, 0.1f, -0.2f};
  // Members are built in this order, and it matters: the server must run before DISPLAY can name
  // it, DISPLAY must be set before the engine starts, and the log capture must listen before the
  // engine logs that it is focused. They are destroyed in reverse, so the engine goes before its
  // server does.
  desktop::testing::PrivateXServer server_{"3840x1080x24"};
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
  hand_gesture::testing::ButtonWatcher watcher_{server_.display()};
  logging::testing::LogCapture log_;
  XrEngine xr_;
};

TEST_F(PointerOnPanel, TheTriggerClicksThePointedPixel) {
  press_on_a_panel();
  // The beam meets pixel (400.25, 300.25) of display 2, which starts at x = 1920: 1920 + 400 =
  // 2320, and y stays 300.
  EXPECT_EQ(mouse_location(), "x:2320 y:300");
  script(fmt::format(R"({{"input_path": "{}", "input_value": 0}})", kRightTrigger));
  ASSERT_TRUE(logged("Trigger release -> Mouse Up"));
  EXPECT_THAT(watcher_.take(), ::testing::ElementsAre(ButtonEvent{1, true}, ButtonEvent{1, false}));
  EXPECT_FALSE(xr_.app.world().resource<XrControllerInteractionState>().left_button_held);
}

TEST_F(PointerOnPanel, HeldOnOnePanelTheBeamOnAnotherMovesNothing) {
  press_on_a_panel();
  // 1.5 m higher, the beam passes over the first panel, whose top edge is only about 0.3 m above
  // the point it met. The second panel is then placed in the beam and shows display 1, so a cursor
  // that followed would end at x:400 y:300.
  script(R"({"right_hand_pose": [0, 0, 0, 1, 0.3, 1.6, -0.2]})");
  frames(3);
  panel_ahead_of_the_right_pointer(1);
  frames(3);
  EXPECT_EQ(mouse_location(), "x:2320 y:300");
}

TEST_F(PointerOnPanel, APanelAtNoFinitePlaceIsNeverPressed) {
  script(R"({"right_hand_pose": [0, 0, 0, 1, 0.3, 0.1, -0.2]})");
  frames(3);
  const engine::Entity panel = panel_ahead_of_the_right_pointer();
  // Set after the spawn, so the panel is otherwise a valid target; the next two frames carry the
  // NaN into its global transform before the trigger goes down.
  xr_.app.world().get<engine::Transform>(panel)->translation.x = std::nanf("");
  frames(2);
  watcher_.take();
  script(fmt::format(R"({{"input_path": "{}", "input_value": 1}})", kRightTrigger));
  frames(5);
  // Shows that the trigger did arrive, so the missing click is owed to the panel and not to lost
  // input.
  EXPECT_TRUE(xr_.app.world().resource<XrControllerInteractionState>().trigger_down);
  EXPECT_FALSE(xr_.app.world().resource<XrControllerInteractionState>().left_button_held);
  EXPECT_THAT(watcher_.take(), ::testing::IsEmpty());
}

TEST_F(PointerOnPanel, ThePhysicalMouseTakesTheCursorBackByMovingMoreThanThreePixels) {
  press_on_a_panel();
  script(fmt::format(R"({{"input_path": "{}", "input_value": 0}})", kRightTrigger));
  ASSERT_TRUE(logged("Trigger release -> Mouse Up"));
  const std::string taken = "Physical mouse movement detected -> Mouse takes over cursor";
  ASSERT_EQ(std::system("xdotool mousemove_relative 3 0"), 0);
  frames(3);
  EXPECT_EQ(std::ranges::count(log_.texts(kTarget), taken), 0);
  EXPECT_EQ(mouse_location(), "x:2320 y:300") << "the beam keeps the cursor";
  // The beam has put the cursor back to 2320 after the first push, so the two moves do not add up:
  // this one ends at 2320 + 4 = 2324.
  ASSERT_EQ(std::system("xdotool mousemove_relative 4 0"), 0);
  ASSERT_TRUE(logged(taken));
  frames(3);
  EXPECT_EQ(mouse_location(), "x:2324 y:300") << "the beam lets go";
}

TEST_F(PointerOnPanel, TheStickOverAPanelScrollsBySixNotches) {
  press_on_a_panel();
  script(fmt::format(R"({{"input_path": "{}", "input_value": 0}})", kRightTrigger));
  ASSERT_TRUE(logged("Trigger release -> Mouse Up"));
  watcher_.take();
  script(R"({"input_path": "/user/hand/right/input/thumbstick/y", "input_value": 0.5})");
  std::vector<ButtonEvent> heard;
  std::vector<float> steps_at;  // frame time of each step
  // A notch is a press and a release, so a step of six notches is 12 events and 36 events are
  // three steps. Polling also notes each new last_scroll_time, which gives the times at which the
  // steps came.
  ASSERT_TRUE(xr_.frames_until([&] {
    std::ranges::copy(watcher_.take(), std::back_inserter(heard));
    if (steps_at.empty() || state().last_scroll_time != steps_at.back())
      steps_at.push_back(state().last_scroll_time);
    return heard.size() >= 36 && steps_at.size() >= 4;
  }));
  ASSERT_EQ(heard.size() % 12, 0u) << "whole steps of six notches";
  // X reports the wheel as buttons, with 4 for up.
  for (const ButtonEvent& event : heard)
    EXPECT_EQ(event.button, 4u) << "up";
  // Begins at 2 because steps_at[0] may be the value from before the first scroll, and the gap to
  // that says nothing about the pace.
  for (std::size_t k = 2; k < steps_at.size(); ++k)
    EXPECT_GT(steps_at[k] - steps_at[k - 1], 0.05f) << "at most one step per 0.05 s";
}

TEST_F(PointerOnPanel, ThePrimaryButtonFlipsTheMenuAndTheSecondaryRightClicks) {
  frames(2);
  watcher_.take();
  script(R"({"input_path": "/user/hand/right/input/a/click", "input_value": 1})");
  ASSERT_TRUE(
      xr_.frames_until([&] { return xr_.app.world().resource<data::UiState>().menu_open; }));
  frames(3);
  EXPECT_TRUE(xr_.app.world().resource<data::UiState>().menu_open) << "once per press";
  // A frame has to see the release. Without it the second 1 would be no change of the input, hence
  // no new press, and the menu would stay open.
  script(R"({"input_path": "/user/hand/right/input/a/click", "input_value": 0})");
  frames(2);
  script(R"({"input_path": "/user/hand/right/input/a/click", "input_value": 1})");
  ASSERT_TRUE(
      xr_.frames_until([&] { return !xr_.app.world().resource<data::UiState>().menu_open; }));
  script(R"({"input_path": "/user/hand/right/input/b/click", "input_value": 1})");
  ASSERT_TRUE(logged("Secondary button -> Right Click"));
  // Button 3 is the right button in X. It clicks although no panel is in the beam, and the next
  // check shows that this hands the cursor to the controller.
  EXPECT_THAT(watcher_.take(), ::testing::ElementsAre(ButtonEvent{3, true}, ButtonEvent{3, false}));
  EXPECT_TRUE(xr_.app.world().resource<XrControllerInteractionState>().controller_owns_cursor);
}

TEST_F(PointerOnPanel, TheStickAtNothingMovesTheWearerAlongTheGaze) {
  frames(2);
  engine::World& world = xr_.app.world();
  // The wearer is moved by shifting the tracking root, so its translation is what the test
  // follows. No panel was spawned, which leaves the stick free to move instead of scroll.
  const engine::Entity root = world.resource<xr_core::TrackingRootRes>().entity;
  const glm::vec3 start = world.get<engine::Transform>(root)->translation;
  script(R"({"input_path": "/user/hand/right/input/thumbstick/y", "input_value": 1})");
  ASSERT_TRUE(xr_.frames_until(
      [&] { return world.get<engine::Transform>(root)->translation.z < start.z - 0.01f; }));
  const glm::vec3 moved = world.get<engine::Transform>(root)->translation - start;
  EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-4f);

  // Measured once the motion is under way, and against the engine's own time, so neither the start
  // nor the length of a frame affects the speed.
  const float z_before = world.get<engine::Transform>(root)->translation.z;
  const float time_before = world.resource<engine::Time>().elapsed_secs();
  frames(5);
  const float went = z_before - world.get<engine::Transform>(root)->translation.z;
  const float took = world.resource<engine::Time>().elapsed_secs() - time_before;
  EXPECT_NEAR(went / took, 3.0f, 0.01f) << "metres a second";
}

TEST_F(PointerOnPanel, AnExitLetsGoOfTheHeldButton) {
  press_on_a_panel();
  // The trigger is still scripted at 1, so the release can only come from the exit.
  xr_.app.world().write_message(engine::AppExit::success());
  ASSERT_TRUE(logged("Trigger release -> Mouse Up"));
  EXPECT_THAT(watcher_.take(), ::testing::ElementsAre(ButtonEvent{1, true}, ButtonEvent{1, false}));
}

TEST_F(PointerOnPanel, ALostSessionReleasesTheButtonAndTheNextHasTwoPointers) {
  press_on_a_panel();
  script(R"({"session_state": "LOSS_PENDING"})");
  ASSERT_TRUE(logged("Trigger release -> Mouse Up"));
  EXPECT_EQ(std::ranges::count(log_.texts("openxr_binding"), "entered XR state FOCUSED"), 1)
      << "released with the lost session, not by the next one's input";
  EXPECT_THAT(watcher_.take(), ::testing::ElementsAre(ButtonEvent{1, true}, ButtonEvent{1, false}));
  // The count of 2 includes the focus that the constructor waited for.
  ASSERT_TRUE(logged("entered XR state FOCUSED", "openxr_binding", 2));
  EXPECT_EQ(xr_.runtime.call_count("xrCreateSession"), 2u);
  std::vector<bool> pointers;
  // Pointers left over from the lost session would show up here as a second pair.
  for (const XrControllerPointer& pointer : xr_.app.world().query<const XrControllerPointer&>())
    pointers.push_back(pointer.is_left);
  EXPECT_THAT(pointers, ::testing::UnorderedElementsAre(true, false));
  EXPECT_THAT(log_.texts("openxr_binding"),
              ::testing::Not(::testing::Contains(::testing::StartsWith("error while destroying"))))
      << "the lost session's aim spaces went before it";
}

// Views large enough to look at, and the panel drawn in plain green.
class PanelInView : public PointerOnPanel {
 protected:
  PanelInView()
      : PointerOnPanel(R"({"view_width": 320, "view_height": 240,
          "interaction_profile": "/interaction_profiles/oculus/touch_controller"})") {}

  // An unlit material gives the same green at any angle and in any light, so green_heights can
  // tell the panel by its colour even when it is bent.
  void paint_green(engine::Entity panel) {
    engine::World& world = xr_.app.world();
    const engine::Handle<engine::Mesh> mesh = world.get<data::VideoRendererInfo>(panel)->mesh;
    auto material = world.resource_mut<engine::Assets<engine::UnlitMaterial>>().add(
        engine::UnlitMaterial{.color = engine::Color::linear_rgba(0, 1, 0, 1)});
    world.insert(panel, engine::Mesh3d{mesh},
                 engine::MeshMaterial3d<engine::UnlitMaterial>{material});
  }
  // The left eye's view of the last frame, also written next to the runtime's views as
  // "<test>.<name>.png".
  renderer::Image left_eye(const char* name) {
    renderer::Image image;
    // The first call passes no buffer and only fetches the size; the second fills the buffer,
    // which needs four bytes per pixel.
    EXPECT_EQ(xr_.runtime.view_image(0, &image.width, &image.height, nullptr), 0);
    image.rgba.resize(std::size_t{image.width} * image.height * 4);
    xr_.runtime.view_image(0, &image.width, &image.height, image.rgba.data());
    // The picture is written only when this variable names a folder; the checks do not depend on
    // it.
    if (const char* folder = std::getenv("XR_TEST_RUNTIME_OUT")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      EXPECT_TRUE(
          renderer::write_png(image, fmt::format("{}/{}.{}.png", folder, test->name(), name)));
    }
    return image;
  }
};

// How tall the green panel is in each column it shows in, from its first row to its last.
std::vector<std::uint32_t> green_heights(const renderer::Image& image) {
  // Columns without green are left out, so an index here is not a column of the image. A height
  // counts both end rows, so green from row 80 to row 159 gives 80, and things drawn across the
  // panel in between do not shorten it.
  std::vector<std::uint32_t> heights;
  for (std::uint32_t x = 0; x < image.width; ++x) {
    std::optional<std::uint32_t> top, bottom;
    for (std::uint32_t y = 0; y < image.height; ++y) {
      const auto [r, g, b, a] = image.pixel(x, y);
      if (g < 200 || r > 60 || b > 60) continue;
      if (!top) top = y;
      bottom = y;
    }
    if (top) heights.push_back(*bottom - *top + 1);
  }
  return heights;
}

// How much taller the panel shows at its tallest than at its shortest, leaving out its two
// outermost columns on each side, which the edge cuts.
float tallest_over_shortest(const renderer::Image& image) {
  const std::vector<std::uint32_t> heights = green_heights(image);
  // Eight columns leave four to compare once two are cut from each side. With fewer, the returned
  // 0 also fails the callers' checks.
  if (heights.size() < 8) {
    ADD_FAILURE() << "the panel shows in " << heights.size() << " columns";
    return 0.0f;
  }
  const auto [shortest, tallest] =
      std::ranges::minmax(std::span(heights).subspan(2, heights.size() - 4));
  return static_cast<float>(tallest) / static_cast<float>(shortest);
}

TEST_F(PanelInView, SlidingAlongTheCurvatureZoneBendsThePanel) {
  const engine::Entity panel = a_panel_with_its_handle();
  paint_green(panel);
  aim_at_the_handle(panel, 0.115f);
  // Flat and square to the eye, the panel is as tall in every column.
  EXPECT_NEAR(tallest_over_shortest(left_eye("flat")), 1.0f, 0.05f);
  watcher_.take();
  script(fmt::format(R"({{"input_path": "{}", "input_value": 1}})", kRightTrigger));
  ASSERT_TRUE(started(fmt::format("Started Curvature slide for window {} at ", panel)));
  // The place on the zone sets the curvature directly: pressing at 0.115 takes the flat panel
  // straight from 0 to 0.5, before the beam has moved at all.
  EXPECT_NEAR(xr_.app.world().get<data::VideoRendererInfo>(panel)->curvature, 0.5f, 1e-3f);
  // The trigger stays held, so the slide follows the beam to 0.24, where the curvature must reach
  // exactly 1.
  aim_at_the_handle(panel, 0.24f);
  const data::VideoRendererInfo& info = *xr_.app.world().get<data::VideoRendererInfo>(panel);
  ASSERT_TRUE(xr_.frames_until([&] { return info.curvature == 1.0f; }));
  const engine::Mesh* mesh =
      xr_.app.world().resource<engine::Assets<engine::Mesh>>().get(info.mesh);
  ASSERT_NE(mesh, nullptr);
  // The bent mesh must equal one built afresh at full curvature, so nothing of the earlier steps
  // of the slide may remain in it.
  EXPECT_EQ(mesh->positions, data::build_curved_panel_mesh(1.92f, 1.08f, 1.0f).positions);
  // Lets the new mesh reach the view before the picture is taken.
  frames(3);
  // Bent into a half circle, its sides come toward the eye and show taller than its middle.
  EXPECT_GT(tallest_over_shortest(left_eye("bent")), 1.2f);
  EXPECT_THAT(watcher_.take(), ::testing::IsEmpty());
}

// A case of a table: its name names the test.
template <class Case>
class PointerOnPanelWith : public PointerOnPanel, public ::testing::WithParamInterface<Case> {};

// GoogleTest builds the test's name from this, so a case's name must be unique in its suite and
// hold only letters, digits and underscores. The auto parameter makes this a template, which is
// why the suites spell out its argument.
std::string case_name(const auto& info) {
  return info.param.name;
}

// Over a handle part, with a panel behind the handle, the trigger starts the part's action and
// clicks nothing.
struct HandleTrigger {
  const char* name;
  float x;  // across the bar
  const char* started;
  std::size_t action;  // index in ActiveHandleAction
};

void PrintTo(const HandleTrigger& trigger, std::ostream* out) {
  *out << trigger.name;
}

using TriggerOnAHandle = PointerOnPanelWith<HandleTrigger>;

TEST_P(TriggerOnAHandle, StartsThatHandleActionAndClicksNothing) {
  const engine::Entity panel = a_panel_with_its_handle();
  aim_at_the_handle(panel, GetParam().x);
  // The handle is 2 m from the pointer and this panel 3 m, so the beam crosses the handle first.
  // The panel is there to be hit by mistake: a trigger that passed through would click on display
  // 1.
  panel_ahead_of_the_right_pointer(1, 3.0f);
  frames(3);
  watcher_.take();
  // Taken after the aiming, which may itself have moved the cursor over a panel.
  const std::string cursor = mouse_location();
  script(fmt::format(R"({{"input_path": "{}", "input_value": 1}})", kRightTrigger));
  ASSERT_TRUE(started(fmt::format("{}{}", GetParam().started, panel)));
  ASSERT_TRUE(state().active_handle_action.has_value());
  EXPECT_EQ(state().active_handle_action->index(), GetParam().action);
  // Holds the action for a few frames, so the checks after the release also cover clicks sent
  // while it was running.
  frames(3);
  script(fmt::format(R"({{"input_path": "{}", "input_value": 0}})", kRightTrigger));
  ASSERT_TRUE(logged("Handle action completed"));
  EXPECT_FALSE(state().pressed_display.has_value());
  EXPECT_FALSE(state().left_button_held);
  EXPECT_THAT(watcher_.take(), ::testing::IsEmpty());
  EXPECT_EQ(mouse_location(), cursor) << "the cursor stays where it was";
}

// The three places lie in three zones of the bar, and the last number is the matching
// alternative's index in the variant; it has to change with the order of the alternatives.
INSTANTIATE_TEST_SUITE_P(
    HandleParts, TriggerOnAHandle,
    ::testing::Values(HandleTrigger{"Move", -0.19f, "Started Translation Move for window ", 0},
                      HandleTrigger{"Rotate", -0.115f, "Started Wrist Rotate for window ", 1},
                      HandleTrigger{"Curvature", 0.1f, "Started Curvature slide for window ", 2}),
    case_name<::testing::TestParamInfo<HandleTrigger>>);

// A beam over one of two handles lights that handle's part and nothing on the other.
struct HandleHighlight {
  const char* name;
  float x;
  HandlePart lit;
};

void PrintTo(const HandleHighlight& highlight, std::ostream* out) {
  *out << highlight.name;
}

using HoverOverAHandle = PointerOnPanelWith<HandleHighlight>;

TEST_P(HoverOverAHandle, LightsOnlyThatHandlesPart) {
  const engine::Entity hovered = a_panel_with_its_handle();
  script(R"({"right_hand_pose": [0, 0, 0, 1, 0.3, 1.6, -0.2]})");
  frames(3);
  // Gives the scene a second handle, whose parts must stay dark. It shows display 1 and stands 1.5
  // m higher, out of the way of the beam that is aimed next.
  panel_ahead_of_the_right_pointer(1);
  // Repeats the position scripted above, because aim_at_the_handle works out the next pose from
  // pose_.
  pose_ = {0.3f, 1.6f, -0.2f};
  frames(3);
  aim_at_the_handle(hovered, GetParam().x);
  const engine::Entity bar = handle_of(hovered);
  engine::World& world = xr_.app.world();
  const auto lit_as_expected = [&] {
    std::size_t lit = 0;
    for (auto [element, parent, material] :
         world.query<const HandleVisualElement&, const engine::Parent&,
                     const engine::MeshMaterial3d<engine::StandardMaterial>&>()) {
      // A part may be lit only if it belongs to the hovered bar and is the expected part; the
      // others must carry their normal material.
      const bool should = parent.get() == bar && element.part == GetParam().lit;
      if (!(material.material == (should ? element.highlight_material : element.normal_material)))
        return false;
      lit += should;
    }
    // Asking for exactly one lit part keeps the condition from holding while no part has been
    // spawned yet.
    return lit == 1;
  };
  EXPECT_TRUE(xr_.frames_until(lit_as_expected));
}

INSTANTIATE_TEST_SUITE_P(HandleParts, HoverOverAHandle,
                         ::testing::Values(HandleHighlight{"Move", -0.19f, HandlePart::Move},
                                           HandleHighlight{"Rotate", -0.115f, HandlePart::Rotate},
                                           HandleHighlight{"Curvature", 0.1f,
                                                           HandlePart::CurvatureKnob}),
                         case_name<::testing::TestParamInfo<HandleHighlight>>);

}  // namespace
}  // namespace orvale::plugins::openxr_controller
