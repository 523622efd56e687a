// The engine's window in a headless app: one primary window entity named "Orvale", and its
// close requests ending the application once per frame.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "exit_count.h"
#include "plugins/setup/window_setup.h"

namespace orvale::plugins::setup {
namespace {

// Each test builds its app here and steps it by hand with update(), then reads the world and the
// exit state; ScenePlugins is given no primary window, so the one found comes from the plugin
// under test.
engine::App window_app() {
  engine::App app;
  app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt}, WindowSetupPlugin{});
  orvale::testing::count_exits_of(app);
  return app;
}

engine::Entity primary_window(engine::App& app) {
  // Without a single match this gives a default Entity, not a read of an empty result.
  return app.world().query<engine::Entity, engine::With<engine::PrimaryWindow>>().single().value_or(
      engine::Entity{});
}

TEST(WindowSetup, StartUpSpawnsThePrimaryWindowOrvale) {
  engine::App app = window_app();
  app.update();
  // A second frame shows a window spawned per frame instead of once: the count below would be 2.
  app.update();
  const engine::Window* window = app.world().get<engine::Window>(primary_window(app));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title, "Orvale");
  // Counts windows with or without the PrimaryWindow mark.
  EXPECT_EQ((app.world().query<engine::Entity, engine::With<engine::Window>>().size()), 1u);
  EXPECT_FALSE(app.should_exit());
}

TEST(WindowSetup, CloseRequestsEndTheAppWithSuccess) {
  engine::App app = window_app();
  // The window must exist before a request can name it.
  app.update();
  const engine::Entity window = primary_window(app);
  app.world().write_message(engine::WindowCloseRequested{window});
  // Both requests wait for the same update, so an exit per request would count 2.
  app.world().write_message(engine::WindowCloseRequested{window});
  app.update();
  EXPECT_EQ(app.should_exit(), engine::AppExit::success());
  EXPECT_EQ(orvale::testing::exits_seen(app), 1) << "one exit for the frame's requests";
}

}  // namespace
}  // namespace orvale::plugins::setup
