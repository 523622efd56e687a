// Runners that cannot start end the app with an error instead of running without their screen.

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine_window/offscreen_runner.h"
#include "engine_window/window_runner.h"

namespace engine_window {
namespace {

TEST(RunnerFailure, WithoutADisplayTheWindowedRunnerEndsWithAnError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  engine::App app;
  app.add_plugins(engine::ScenePlugins{}, WindowRunnerPlugin{});
  auto host = WindowHost::create(app, {});
  ASSERT_FALSE(host);
  EXPECT_EQ(host.error().message, "GLFW could not be initialised (is DISPLAY set?)");
  EXPECT_EQ(app.run(), engine::AppExit::error());
}

TEST(RunnerFailure, AHostNeedsTheRenderWorld) {
  engine::App app;
  app.add_plugins(engine::ScenePlugins{});
  auto host = OffscreenHost::create(app, {});
  ASSERT_FALSE(host);
  EXPECT_EQ(host.error().message, "the app has no render world (add RenderPlugin)");
}

}  // namespace
}  // namespace engine_window
