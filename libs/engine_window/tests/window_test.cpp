// The windowed runner under an Xvfb of its own: windows open from window entities, frames are
// presented, X input arrives as the engine's messages, component changes reach the window, and
// the app ends by the closing rules.

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "desktop_testing/private_x_server.h"
#include "desktop_testing/top_level_windows.h"
#include "engine_window/render_status.h"
#include "engine_window/window_runner.h"
#include "platform_testing/scoped_env.h"
#include "scene_support.h"
#include "x_client.h"

namespace engine_window::testing {
namespace {

// Smaller than the X server's screen in both directions, so that going fullscreen and back shows
// as a change of size.
constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

// What the app saw, in the order it saw it.
struct Seen {
  std::vector<engine::KeyboardInput> keys;
  std::vector<engine::KeyboardKey> just_pressed;
  std::vector<engine::MouseButtonInput> buttons;
  std::vector<engine::WindowCloseRequested> close_requests;
  std::vector<engine::WindowResized> resizes;
};

// Runs in each Update and copies what arrived into Seen, because tests look at the results only
// after one or more frames have passed.
void record(engine::ResMut<Seen> seen, engine::MessageReader<engine::KeyboardInput> keys,
            engine::Res<engine::ButtonInput<engine::KeyboardKey>> pressed,
            engine::MessageReader<engine::MouseButtonInput> buttons,
            engine::MessageReader<engine::WindowCloseRequested> close_requests,
            engine::MessageReader<engine::WindowResized> resizes) {
  for (const auto& key : keys.read())
    seen->keys.push_back(key);
  // This is key state, not a message: a key is added in each update that counts it as just
  // pressed. Tests therefore ask only whether a key occurs here and check exact order and number
  // on keys.
  for (const auto& key : pressed->get_just_pressed())
    seen->just_pressed.push_back(key);
  for (const auto& button : buttons.read())
    seen->buttons.push_back(button);
  for (const auto& request : close_requests.read())
    seen->close_requests.push_back(request);
  for (const auto& resize : resizes.read())
    seen->resizes.push_back(resize);
}

void draw_menu() {
  ImGui::Begin("Orvale Controls");
  ImGui::Button("Exit");
  ImGui::End();
}

// Fixture for tests that drive a real window. make_app prepares the app, open_host creates a host
// and runs frames until the window exists, and frames_until lets later input or component changes
// take effect. Tests destroy the host, usually by closing a block, before they check the
// validation errors.
class WindowRunnerTest : public ::testing::Test {
 protected:
  // An app with the scene, a panel, the recorder and the runner plugin.
  std::unique_ptr<engine::App> make_app(const WindowRunnerPlugin& runner) {
    auto app = std::make_unique<engine::App>();
    build_scene(*app, kWidth, kHeight);
    spawn_panel(*app, app->world().resource_mut<engine::Assets<engine::Image>>().add(
                          quadrant_image(64, 36)));
    app->add_plugins(runner);
    app->init_resource<Seen>()
        .add_systems(engine::Update, engine::fn<record>)
        .add_systems(engine::UiPass, engine::fn<draw_menu>);
    return app;
  }
  static WindowRunnerPlugin runner(ExitCondition exit = ExitCondition::on_all_closed,
                                   bool close_when_requested = true) {
    // Validation has to be on for the error count to mean anything. Without vsync the many frames
    // these tests run need not wait for the display's refresh.
    return {.host = {.gpu = {.validation = true}, .vsync = false},
            .exit_condition = exit,
            .close_when_requested = close_when_requested};
  }
  // Gives a default entity when there is not exactly one primary window, so call it while that
  // window's entity is alive.
  static engine::Entity primary(engine::App& app) {
    return app.world()
        .query<engine::Entity, engine::With<engine::PrimaryWindow>>()
        .single()
        .value_or(engine::Entity{});
  }
  // Frames until `done` holds (at most `limit`); false when it never did or the app ended.
  static bool frames_until(WindowHost& host, const std::function<bool()>& done, int limit = 60) {
    for (int i = 0; i < limit; ++i) {
      // The condition is first tested after a frame, so at least one frame runs even if it already
      // holds. A frame that ends the app gets a last check too, since its own update may have
      // fulfilled the condition.
      if (host.frame().has_value()) return done();
      if (done()) return true;
    }
    return false;
  }
  // A host whose first frame opened the primary window.
  static std::unique_ptr<WindowHost> open_host(engine::App& app) {
    // Only the host settings of the default runner are used here. The exit rules a test picks
    // reach the app through the plugin given to make_app, so a test with other host settings must
    // create its host itself.
    auto host = WindowHost::create(app, runner().host);
    EXPECT_TRUE(host) << host.error().message;
    if (!host) return nullptr;
    // The window opens in the course of a frame, not in create, so the native window may be asked
    // for only after this wait.
    EXPECT_TRUE(frames_until(**host, [&] { return (*host)->open_windows() == 1; }));
    return std::move(*host);
  }
  // Call it once the host is gone, so that errors from closing windows and releasing the GPU are
  // in the count. The assertion leaves only this helper, not the calling test.
  static void expect_no_validation_errors(engine::App& app) {
    const auto* status = app.world().get_resource<RenderStatus>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->validation_errors, 0u);
  }

  // An X server of this test alone: injected input and focus are not shared with the windows of
  // tests running beside it.
  desktop::testing::PrivateXServer server;
  // The order of these members matters. The server must run before its display name can be set,
  // and the X helpers, which are given no name, come after DISPLAY is in place. Destruction goes
  // the other way, so the helpers are gone and DISPLAY is restored before the server stops.
  platform::testing::ScopedEnv display{"DISPLAY", server.display()};
  XClient x;
  desktop::testing::TopLevelWindows windows;
};

TEST_F(WindowRunnerTest, HundredFramesArePresentedAndTheAppEndsOnAppExit) {
  auto app = make_app(runner());
  app->add_systems(engine::Update,
                   engine::named("exit_at_100", [](engine::Local<int> frames,
                                                   engine::MessageWriter<engine::AppExit> exit) {
                     // The counter is raised before the comparison, so the hundredth update writes
                     // the exit, not the one after it.
                     if (++*frames == 100) exit.write(engine::AppExit::success());
                   }));
  EXPECT_EQ(app->run(), engine::AppExit::success());
  // The window opens after the first update; the hundredth update ends before drawing.
  EXPECT_EQ(app->world().resource<RenderStatus>().frames_drawn, 99u);
  expect_no_validation_errors(*app);
}

TEST_F(WindowRunnerTest, AHostWhoseFramesArePacedElsewhereNeverWaits) {
  auto app = make_app(runner());
  // Paced by the host, each of these frames would wait an hour.
  auto host = WindowHost::create(
      *app,
      {.gpu = {.validation = true}, .frame_interval = std::chrono::hours(1), .pace_frames = false});
  ASSERT_TRUE(host) << host.error().message;
  for (int i = 0; i < 5; ++i)
    ASSERT_FALSE((*host)->frame().has_value());
  // The frames did their work as well as returning early: the window was opened along the way.
  EXPECT_EQ((*host)->open_windows(), 1u);
  // The arrow goes through the creation result to the pointer inside it, so this destroys the host
  // itself, ahead of the error check.
  host->reset();
  expect_no_validation_errors(*app);
}

TEST_F(WindowRunnerTest, XKeyPressesArriveAsKeyboardInputWithTheirW3cNames) {
  struct Case {
    const char* keysym;
    input_keys::KeyCode code;
  };
  const Case cases[] = {
      {"a", input_keys::KeyCode::KeyA},         {"Shift_L", input_keys::KeyCode::ShiftLeft},
      {"Left", input_keys::KeyCode::ArrowLeft}, {"F5", input_keys::KeyCode::F5},
      {"space", input_keys::KeyCode::Space},
  };
  auto app = make_app(runner());
  {
    auto host = open_host(*app);
    ASSERT_NE(host, nullptr);
    const engine::Entity window = primary(*app);
    // X sends key events to the window that has the input focus, so focus must be set before the
    // first tap.
    x.focus(XClient::window_of(host->native(window)->handle()));
    for (const Case& c : cases)
      x.tap_key(c.keysym);
    // A reference to the live resource: the recorder goes on filling it while the frames below
    // run.
    const Seen& seen = app->world().resource<Seen>();
    // Each tap makes two messages, a press and a release, so the five cases need ten. The taps
    // were all injected before this first frame and may arrive together.
    ASSERT_TRUE(frames_until(*host, [&] { return seen.keys.size() >= 2 * std::size(cases); }))
        << seen.keys.size() << " key messages";

    // The wait is also content with more than ten, so this catches a key that was repeated or
    // reported twice.
    ASSERT_EQ(seen.keys.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const engine::KeyboardKey key{cases[i].code};
      SCOPED_TRACE(input_keys::key_name(key));
      // Case i owns entries 2i and 2i + 1: F5, at index 3, is pressed in entry 6 and released in
      // entry 7.
      EXPECT_EQ(seen.keys[2 * i].key, key);
      EXPECT_EQ(seen.keys[2 * i].state, engine::ButtonState::pressed);
      EXPECT_EQ(seen.keys[2 * i].window, window);
      EXPECT_EQ(seen.keys[2 * i + 1].key, key);
      EXPECT_EQ(seen.keys[2 * i + 1].state, engine::ButtonState::released);
      // A press and its release can fall into the same frame; the key must count as just pressed
      // even then.
      EXPECT_NE(std::ranges::find(seen.just_pressed, key), seen.just_pressed.end());
    }
    EXPECT_TRUE(app->world().get<engine::Window>(window)->focused);
  }
  expect_no_validation_errors(*app);
}

TEST_F(WindowRunnerTest, AClickArrivesAsMouseButtonInputAtTheCursorPosition) {
  auto app = make_app(runner());
  {
    auto host = open_host(*app);
    ASSERT_NE(host, nullptr);
    const engine::Entity window = primary(*app);
    const auto [left, top] = host->native(window)->position();
    // The click is given in screen coordinates and the cursor is reported relative to the window.
    // With the window at (30, 40) the click goes to (280, 240) and the cursor must read (250,
    // 200), which lies inside the 320 x 240 window.
    x.click_at(left + 250, top + 200);
    const Seen& seen = app->world().resource<Seen>();
    ASSERT_TRUE(frames_until(*host, [&] { return seen.buttons.size() >= 2; }));

    // One click is one press and one release; more would mean that an event was delivered twice.
    ASSERT_EQ(seen.buttons.size(), 2u);
    EXPECT_EQ(seen.buttons[0].button, engine::MouseButton::Left);
    EXPECT_EQ(seen.buttons[0].state, engine::ButtonState::pressed);
    EXPECT_EQ(seen.buttons[1].state, engine::ButtonState::released);
    EXPECT_EQ(seen.buttons[1].window, window);
    const auto cursor = app->world().get<engine::Window>(window)->cursor_position;
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(*cursor, glm::vec2(250, 200));
  }
  expect_no_validation_errors(*app);
}

TEST_F(WindowRunnerTest, ACloseRequestFollowsTheClosingRules) {
  struct Case {
    const char* what;
    ExitCondition exit;
    bool close_when_requested;
    bool ends;
  };
  // In the first two rows the runner closes the window and the app ends, by a different condition
  // each time. In the third neither happens: the request is only reported and the window's entity
  // stays alive.
  const Case cases[] = {
      {"the last window closes", ExitCondition::on_all_closed, true, true},
      {"the primary window closes", ExitCondition::on_primary_closed, true, true},
      {"the app decides", ExitCondition::dont_exit, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh app, since the earlier ones have ended and Seen must start empty for
    // the count of requests.
    auto app = make_app(runner(c.exit, c.close_when_requested));
    {
      auto host = open_host(*app);
      ASSERT_NE(host, nullptr);
      const engine::Entity window = primary(*app);
      windows.request_close(XClient::window_of(host->native(window)->handle()));
      std::optional<engine::AppExit> exit;
      // Stops at the first frame that ends the app. When the app decides, all 30 frames run, which
      // shows that a request alone does not end it later either.
      for (int i = 0; i < 30 && !exit; ++i)
        exit = host->frame();

      const Seen& seen = app->world().resource<Seen>();
      // One request makes one message, even in the case that goes on for many frames afterwards.
      ASSERT_EQ(seen.close_requests.size(), 1u);
      EXPECT_EQ(seen.close_requests[0].window, window);
      EXPECT_EQ(exit.has_value(), c.ends);
      // The entity's fate is the opposite of the ending: it is gone when the app ended and alive
      // when it did not.
      EXPECT_EQ(app->world().is_alive(window), !c.ends);
      EXPECT_EQ(host->open_windows(), 1u) << "windows close after the frame's update";
    }
    expect_no_validation_errors(*app);
  }
}

TEST_F(WindowRunnerTest, ModeSizeAndPositionChangesReachTheWindow) {
  auto app = make_app(runner());
  {
    auto host = open_host(*app);
    ASSERT_NE(host, nullptr);
    engine::World& world = app->world();
    const engine::Entity window = primary(*app);
    // Looked up again on each call, so that no pointer into the world is kept across a frame that
    // may change it.
    auto component = [&] { return world.get<engine::Window>(window); };
    auto physical = [&] {
      return glm::uvec2(component()->resolution.physical_width,
                        component()->resolution.physical_height);
    };

    const auto monitor =
        world.query<const engine::Monitor&, engine::With<engine::PrimaryMonitor>>().single();
    ASSERT_NE(monitor, nullptr);
    // The size of the X server's screen, which the fullscreen window must then fill exactly.
    EXPECT_EQ(monitor->physical_size, glm::uvec2(1920, 1080));

    // Writing the component changes nothing by itself; the frames that follow carry it to the
    // window, and the new size comes back into the same component.
    component()->mode =
        engine::WindowMode::borderless_fullscreen(engine::MonitorSelection::primary());
    ASSERT_TRUE(frames_until(*host, [&] { return physical() == glm::uvec2(1920, 1080); }))
        << physical().x << "x" << physical().y;
    const Seen& seen = world.resource<Seen>();
    ASSERT_FALSE(seen.resizes.empty());
    // Only the last message is compared, since the window may pass through other sizes on its way.
    EXPECT_EQ(seen.resizes.back().width, 1920.0f);
    EXPECT_EQ(host->native(window)->position(), std::make_pair(0, 0));

    // No size is given here: the window has to find its way back to the 320 x 240 it had before
    // fullscreen.
    component()->mode = engine::WindowMode::windowed();
    ASSERT_TRUE(frames_until(*host, [&] { return physical() == glm::uvec2(kWidth, kHeight); }))
        << physical().x << "x" << physical().y;

    // Position and width change before the same frame, and the height is left alone, so 400 x 240
    // at (100, 60) is expected. The wait wants both at once because they need not arrive in the
    // same frame.
    component()->position = engine::WindowPosition::at({100, 60});
    component()->resolution.physical_width = 400;
    ASSERT_TRUE(frames_until(*host, [&] {
      return host->native(window)->position() == std::make_pair(100, 60) &&
             physical() == glm::uvec2(400, kHeight);
    }));
  }
  expect_no_validation_errors(*app);
}

TEST_F(WindowRunnerTest, WindowsGoToTheAreasOfTheMonitorsTheAppKeeps) {
  WindowRunnerPlugin plugin = runner();
  // With listing off, the Monitor entity spawned below is the only one, and the host must take the
  // window's area from it.
  plugin.host.list_monitors = false;
  auto app = make_app(plugin);
  engine::World& world = app->world();
  // The area lies inside the real screen, from (400, 200) to (1200, 800), but matches neither its
  // corner nor its size. A window that filled the whole screen instead would never meet the wait
  // below.
  const engine::Entity monitor = world.spawn(engine::Monitor{
      .name = "Virtual-1", .physical_position = {400, 200}, .physical_size = {800, 600}});
  {
    // Created from the changed settings; open_host would use the default ones, without
    // list_monitors turned off.
    auto made = WindowHost::create(*app, plugin.host);
    ASSERT_TRUE(made) << made.error().message;
    WindowHost& host = **made;
    ASSERT_TRUE(frames_until(host, [&] { return host.open_windows() == 1; }));
    const std::size_t monitors =
        world.query<engine::Entity, engine::With<engine::Monitor>>().size();
    EXPECT_EQ(monitors, 1u) << "GLFW's monitor is not listed";
    const engine::Entity window = primary(*app);
    // The monitor is chosen by its entity, so nothing has to mark it as the primary one.
    world.get<engine::Window>(window)->mode =
        engine::WindowMode::borderless_fullscreen(engine::MonitorSelection::of(monitor));
    ASSERT_TRUE(frames_until(host, [&] {
      const engine::Window* component = world.get<engine::Window>(window);
      return component->resolution.physical_width == 800 &&
             component->resolution.physical_height == 600 &&
             host.native(window)->position() == std::make_pair(400, 200);
    }));
  }
  expect_no_validation_errors(*app);
}

TEST_F(WindowRunnerTest, AWindowLevelReachesTheWindow) {
  auto app = make_app(runner());
  {
    auto host = open_host(*app);
    ASSERT_NE(host, nullptr);
    const engine::Entity window = primary(*app);
    // The handle belongs to the host's window, so it is used only inside this block.
    GLFWwindow* handle = host->native(window)->handle();
    // Checked first, so that the wait below proves a change and not a state the window had from
    // the start.
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_FLOATING), GLFW_FALSE);
    app->world().get<engine::Window>(window)->level = engine::WindowLevel::always_on_top;
    ASSERT_TRUE(frames_until(
        *host, [&] { return glfwGetWindowAttrib(handle, GLFW_FLOATING) == GLFW_TRUE; }));
    // The way back is tested as well, since a level that could only be raised would pass the first
    // wait.
    app->world().get<engine::Window>(window)->level = engine::WindowLevel::normal;
    ASSERT_TRUE(frames_until(
        *host, [&] { return glfwGetWindowAttrib(handle, GLFW_FLOATING) == GLFW_FALSE; }));
  }
  expect_no_validation_errors(*app);
}

}  // namespace
}  // namespace engine_window::testing
