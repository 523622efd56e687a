// The engine's window in a headless app: one primary window entity named "Orvale", and its
// close requests ending the application once per frame.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "plugins/setup/window_setup.h"

namespace orvale::plugins::setup {
namespace {

struct ExitCount {
  int seen = 0;
};

void count_exits(engine::MessageReader<engine::AppExit> exits, engine::ResMut<ExitCount> count) {
  count->seen += static_cast<int>(exits.read().size());
}

engine::App window_app() {
  engine::App app;
  app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt}, WindowSetupPlugin{});
  app.init_resource<ExitCount>().add_systems(engine::Last, engine::fn<count_exits>);
  return app;
}

engine::Entity primary_window(engine::App& app) {
  return app.world().query<engine::Entity, engine::With<engine::PrimaryWindow>>().single().value_or(
      engine::Entity{});
}

TEST(WindowSetup, StartUpSpawnsThePrimaryWindowOrvale) {
  engine::App app = window_app();
  app.update();
  app.update();
  const engine::Window* window = app.world().get<engine::Window>(primary_window(app));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title, "Orvale");
  EXPECT_EQ((app.world().query<engine::Entity, engine::With<engine::Window>>().size()), 1u);
  EXPECT_FALSE(app.should_exit());
}

TEST(WindowSetup, CloseRequestsEndTheAppWithSuccess) {
  engine::App app = window_app();
  app.update();
  const engine::Entity window = primary_window(app);
  app.world().write_message(engine::WindowCloseRequested{window});
  app.world().write_message(engine::WindowCloseRequested{window});
  app.update();
  EXPECT_EQ(app.should_exit(), engine::AppExit::success());
  EXPECT_EQ(app.world().resource<ExitCount>().seen, 1) << "one exit for the frame's requests";
}

}  // namespace
}  // namespace orvale::plugins::setup
