// The controllers' pointers in an engine against the test runtime on a private Xvfb: a scripted
// aim pose at a panel and the scripted trigger move the desktop's pointer to the pixel the beam
// points at and press and release its left button, heard by an X client of the test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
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
#include "xr_engine.h"

namespace orvale::plugins::openxr_controller {
namespace {

using hand_gesture::testing::ButtonEvent;
using openxr_binding::testing::XrEngine;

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

std::string mouse_location() {
  std::unique_ptr<FILE, int (*)(FILE*)> out(popen("xdotool getmouselocation", "r"), pclose);
  std::string text(256, '\0');
  text.resize(out ? std::fread(text.data(), 1, text.size(), out.get()) : 0);
  return text.substr(0, text.find(" screen:"));
}

class PointerOnPanel : public ::testing::Test {
 protected:
  PointerOnPanel() {
    EXPECT_TRUE(watcher_.open());
    EXPECT_TRUE(xr_.frames_until([&] {
      return std::ranges::count(log_.texts("openxr_binding"), "entered XR state FOCUSED") == 1;
    }));
  }
  void script(const std::string& step) { ASSERT_EQ(xr_.runtime.apply_step(step.c_str()), 0); }
  void frames(int count) {
    for (int frame = 0; frame < count; ++frame)
      ASSERT_FALSE(xr_.host->frame().has_value());
  }
  bool logged(const std::string& line, const char* target = kTarget, long times = 1) {
    return xr_.frames_until([&] { return std::ranges::count(log_.texts(target), line) == times; });
  }
  // The trigger pressed with the right beam on the panel.
  engine::Entity press_on_a_panel() {
    script(R"({"right_hand_pose": [0, 0, 0, 1, 0.3, 0.1, -0.2]})");
    frames(3);
    const engine::Entity panel = panel_ahead_of_the_right_pointer();
    frames(2);
    watcher_.take();
    script(fmt::format(R"({{"input_path": "{}", "input_value": 1}})", kRightTrigger));
    EXPECT_TRUE(logged(fmt::format("Trigger press on window {} -> Mouse Down", panel)));
    return panel;
  }
  // A 1.92 x 1.08 flat panel showing display 2, placed as the window manager places panels (a
  // half turn about x), 2 m ahead of the right pointer so that its beam meets the point showing
  // the display's pixel (400.25, 300.25).
  engine::Entity panel_ahead_of_the_right_pointer(std::uint32_t display = 2) {
    engine::World& world = xr_.app.world();
    glm::vec3 pointer{0.0f};
    for (auto [transform, is] :
         world.query<const engine::GlobalTransform&, const XrControllerPointer&>()) {
      if (!is.is_left) pointer = transform.translation();
    }
    data::VideoRendererInfo info;
    info.rendering_window.id = display;
    info.rendering_window.width = 1920;
    info.rendering_window.height = 1080;
    info.panel_size = {1.92f, 1.08f};
    info.mesh = world.resource_mut<engine::Assets<engine::Mesh>>().add(
        data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y, 0.0f));
    engine::Transform place =
        engine::Transform::from_translation(pointer + glm::vec3(0.55975f, -0.23975f, -2.0f));
    place.rotation = glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
    return world.spawn(place, data::GpuVideoRenderer{}, std::move(info));
  }

  desktop::testing::PrivateXServer server_{"3840x1080x24"};
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
  hand_gesture::testing::ButtonWatcher watcher_{server_.display()};
  logging::testing::LogCapture log_;
  XrEngine xr_{R"({"view_width": 64, "view_height": 48,
                   "interaction_profile": "/interaction_profiles/oculus/touch_controller"})",
               openxr_binding::OxrExtensionSet::of({"XR_EXT_hand_tracking"}), add_controllers};
};

TEST_F(PointerOnPanel, TheTriggerClicksThePointedPixel) {
  press_on_a_panel();
  EXPECT_EQ(mouse_location(), "x:2320 y:300");
  script(fmt::format(R"({{"input_path": "{}", "input_value": 0}})", kRightTrigger));
  ASSERT_TRUE(logged("Trigger release -> Mouse Up"));
  EXPECT_THAT(watcher_.take(), ::testing::ElementsAre(ButtonEvent{1, true}, ButtonEvent{1, false}));
  EXPECT_FALSE(xr_.app.world().resource<XrControllerInteractionState>().left_button_held);
}

TEST_F(PointerOnPanel, HeldOnOnePanelTheBeamOnAnotherMovesNothing) {
  press_on_a_panel();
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
  xr_.app.world().get<engine::Transform>(panel)->translation.x = std::nanf("");
  frames(2);
  watcher_.take();
  script(fmt::format(R"({{"input_path": "{}", "input_value": 1}})", kRightTrigger));
  frames(5);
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
  ASSERT_TRUE(xr_.frames_until([&] {
    std::ranges::copy(watcher_.take(), std::back_inserter(heard));
    return heard.size() >= 12;
  }));
  ASSERT_EQ(heard.size() % 12, 0u) << "whole steps of six notches";
  for (const ButtonEvent& event : heard)
    EXPECT_EQ(event.button, 4u) << "up";
}

TEST_F(PointerOnPanel, ThePrimaryButtonFlipsTheMenuAndTheSecondaryRightClicks) {
  frames(2);
  watcher_.take();
  script(R"({"input_path": "/user/hand/right/input/a/click", "input_value": 1})");
  ASSERT_TRUE(
      xr_.frames_until([&] { return xr_.app.world().resource<data::UiState>().menu_open; }));
  frames(3);
  EXPECT_TRUE(xr_.app.world().resource<data::UiState>().menu_open) << "once per press";
  script(R"({"input_path": "/user/hand/right/input/b/click", "input_value": 1})");
  ASSERT_TRUE(logged("Secondary button -> Right Click"));
  EXPECT_THAT(watcher_.take(), ::testing::ElementsAre(ButtonEvent{3, true}, ButtonEvent{3, false}));
  EXPECT_TRUE(xr_.app.world().resource<XrControllerInteractionState>().controller_owns_cursor);
}

TEST_F(PointerOnPanel, TheStickAtNothingMovesTheWearerAlongTheGaze) {
  frames(2);
  engine::World& world = xr_.app.world();
  const engine::Entity root = world.resource<xr_core::TrackingRootRes>().entity;
  const glm::vec3 start = world.get<engine::Transform>(root)->translation;
  script(R"({"input_path": "/user/hand/right/input/thumbstick/y", "input_value": 1})");
  ASSERT_TRUE(xr_.frames_until(
      [&] { return world.get<engine::Transform>(root)->translation.z < start.z - 0.01f; }));
  const glm::vec3 moved = world.get<engine::Transform>(root)->translation - start;
  EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
}

TEST_F(PointerOnPanel, AnExitLetsGoOfTheHeldButton) {
  press_on_a_panel();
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
  ASSERT_TRUE(logged("entered XR state FOCUSED", "openxr_binding", 2));
  EXPECT_EQ(xr_.runtime.call_count("xrCreateSession"), 2u);
  std::vector<bool> pointers;
  for (const XrControllerPointer& pointer : xr_.app.world().query<const XrControllerPointer&>())
    pointers.push_back(pointer.is_left);
  EXPECT_THAT(pointers, ::testing::UnorderedElementsAre(true, false));
}

}  // namespace
}  // namespace orvale::plugins::openxr_controller
