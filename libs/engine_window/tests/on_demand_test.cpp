// Drawing on demand under an Xvfb of its own: with nothing changing updates go on and no frame is
// drawn; a moved camera, a texture changed in place, key presses and a UI that comes and goes
// draw exactly the frames they should; a wake-up from another thread ends the host's wait.

#include <gtest/gtest.h>
#include <imgui.h>

#include <thread>

#include "desktop_testing/private_x_server.h"
#include "engine_window/redraw.h"
#include "engine_window/render_status.h"
#include "engine_window/window_runner.h"
#include "platform_testing/scoped_env.h"
#include "scene_support.h"
#include "x_client.h"

namespace engine_window::testing {
namespace {

using namespace std::chrono_literals;

// What the test app does and saw.
struct Probe {
  bool ticking = true;  // each update asks for the next within a millisecond
  bool show_ui = false;
  int updates = 0;
  int updates_with_keys = 0;
};

void probe(engine::ResMut<Probe> probe, engine::MessageReader<engine::KeyboardInput> keys,
           std::optional<engine::ResMut<RedrawRequests>> redraw) {
  ++probe->updates;
  if (!keys.is_empty()) ++probe->updates_with_keys;
  keys.clear();
  if (redraw && probe.read().ticking) {
    (*redraw)->update_no_later_than(std::chrono::steady_clock::now() + 1ms);
  }
}

void maybe_draw_menu(engine::Res<Probe> probe) {
  if (!probe->show_ui) return;
  ImGui::SetNextWindowSize(ImVec2(200, 100));  // not hidden in its first frame to size itself
  ImGui::Begin("Menu");
  ImGui::Button("Exit");
  ImGui::End();
}

class OnDemandTest : public ::testing::Test {
 protected:
  OnDemandTest() {
    build_scene(app, 320, 240);
    spawn_panel(
        app, app.world().resource_mut<engine::Assets<engine::Image>>().add(quadrant_image(64, 36)));
    app.add_plugins(WindowRunnerPlugin{});
    app.init_resource<Probe>()
        .add_systems(engine::Update, engine::fn<probe>)
        .add_systems(engine::UiPass, engine::fn<maybe_draw_menu>);
    auto made = WindowHost::create(
        app, {.gpu = {.validation = true}, .vsync = false, .draw_on_demand = true});
    EXPECT_TRUE(made) << made.error().message;
    if (made) host = std::move(*made);
  }
  ~OnDemandTest() override {
    host.reset();
    EXPECT_EQ(app.world().resource<RenderStatus>().validation_errors, 0u);
  }

  std::uint64_t drawn() { return app.world().resource<RenderStatus>().frames_drawn; }
  Probe& state() { return app.world().resource_mut<Probe>(); }
  // Frames until the window is open, drawn and has had ten frames in a row with nothing to draw.
  bool settle() {
    int quiet = 0;
    for (int frame = 0; frame < 500 && quiet < 10; ++frame) {
      const std::uint64_t before = drawn();
      if (host->frame()) return false;
      quiet = drawn() == before && drawn() > 0 && host->open_windows() == 1 ? quiet + 1 : 0;
    }
    return quiet == 10;
  }
  // `count` frames; how many of them were drawn.
  std::uint64_t frames(int count) {
    const std::uint64_t before = drawn();
    for (int i = 0; i < count; ++i)
      EXPECT_FALSE(host->frame().has_value());
    return drawn() - before;
  }

  desktop::testing::PrivateXServer server;
  platform::testing::ScopedEnv display{"DISPLAY", server.display()};
  XClient x;
  engine::App app;
  std::unique_ptr<WindowHost> host;
};

TEST_F(OnDemandTest, NothingChangingDrawsNoFrameWhileUpdatesGoOn) {
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(settle());
  const int updates = state().updates;
  EXPECT_EQ(frames(50), 0u);
  EXPECT_EQ(state().updates, updates + 50);
}

TEST_F(OnDemandTest, AMovedCameraOrATextureChangedInPlaceDrawsOneFrame) {
  ASSERT_NE(host, nullptr);
  const engine::Entity camera = scene_camera(app);
  struct Case {
    const char* change;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"camera moved", [&] { app.world().get<engine::Transform>(camera)->translation.x += 0.05f; }},
      {"texture changed",
       [&] {
         app.sub_app(engine::RenderApp).world().resource_mut<TextureContentChanged>().changed =
             true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(settle());
    c.make();
    EXPECT_EQ(frames(20), 1u);
  }
}

TEST_F(OnDemandTest, EachUpdateWithKeyPressesDrawsItsFrame) {
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(settle());
  const engine::Entity window =
      app.world().query<engine::Entity, engine::With<engine::PrimaryWindow>>().single().value();
  x.focus(XClient::window_of(host->native(window)->handle()));
  ASSERT_TRUE(settle());
  state().updates_with_keys = 0;
  const std::uint64_t before = drawn();
  for (const char* key : {"a", "b", "c"})
    x.tap_key(key);
  for (int frame = 0; frame < 500 && state().updates_with_keys == 0; ++frame)
    ASSERT_FALSE(host->frame().has_value());
  ASSERT_TRUE(settle());
  EXPECT_GT(state().updates_with_keys, 0);
  EXPECT_EQ(drawn() - before, static_cast<std::uint64_t>(state().updates_with_keys));
}

TEST_F(OnDemandTest, TheUiIsDrawnWhenItAppearsAndWhenItGoesNotWhileItStays) {
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(settle());
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    state().show_ui = shown;
    EXPECT_GE(frames(10), 1u);
    EXPECT_EQ(frames(10), 0u);
  }
}

TEST_F(OnDemandTest, AWakeFromAnotherThreadEndsTheWait) {
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(settle());
  state().ticking = false;
  ASSERT_FALSE(host->frame().has_value());  // the last update's timer; nothing asks after it
  const int updates = state().updates;
  std::shared_ptr<RedrawSignal> signal = app.world().resource<RedrawWake>().signal;
  std::jthread waker([&] { signal->wake(); });
  EXPECT_EQ(frames(1), 0u);  // returns once woken: nothing changed, nothing drawn
  EXPECT_EQ(state().updates, updates + 1);
}

}  // namespace
}  // namespace engine_window::testing
