// The shutdown plugin in a headless app: signals become exit messages, and the first exit of
// the process releases the tracking bridge once.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "exit_count.h"
#include "logging_testing/log_capture.h"
#include "plugins/shutdown/exit_flags.h"
#include "plugins/shutdown/shutdown_plugin.h"

namespace orvale::plugins::shutdown {
namespace {

constexpr const char* kTarget = "orvale::plugins::shutdown";

engine::App shutdown_app() {
  engine::App app;
  app.insert_resource(ar_bridge::idle_ar_bridge());
  orvale::testing::count_exits_of(app);
  app.add_plugins(ShutdownPlugin{});
  return app;
}

// The exit flags belong to the process; each test starts, and leaves, as a process that has
// neither been signalled nor prepared its exit.
class Shutdown : public ::testing::Test {
 protected:
  Shutdown() { clear_flags(); }
  ~Shutdown() override { clear_flags(); }

 private:
  static void clear_flags() {
    exit_requested().store(false);
    exit_prepared().store(false);
  }
};

TEST_F(Shutdown, SignalsBecomeExitsAndTheFirstExitIsPreparedOnce) {
  logging::testing::LogCapture logs;
  engine::App app = shutdown_app();
  app.update();
  EXPECT_EQ(orvale::testing::exits_seen(app), 0);
  EXPECT_TRUE(logs.texts(kTarget).empty());

  // Two signals before one frame count as one.
  exit_requested().store(true);
  exit_requested().store(true);
  app.update();
  EXPECT_EQ(orvale::testing::exits_seen(app), 1);
  EXPECT_TRUE(app.should_exit());
  EXPECT_TRUE(exit_prepared().load());
  EXPECT_FALSE(exit_requested().load());
  const std::vector<std::string> prepared = {"Exit signal received; requesting AppExit",
                                             "Preparing orvale for exit",
                                             "Shutting down AR bridge"};
  EXPECT_EQ(logs.texts(kTarget), prepared);

  // A later exit, here from another writer, changes nothing more.
  app.world().write_message(engine::AppExit::success());
  app.update();
  exit_requested().store(true);
  app.update();
  EXPECT_EQ(orvale::testing::exits_seen(app), 3);
  std::vector<std::string> after = prepared;
  after.push_back("Exit signal received; requesting AppExit");
  EXPECT_EQ(logs.texts(kTarget), after);
}

TEST_F(Shutdown, WithoutTheBridgeNothingIsPrepared) {
  logging::testing::LogCapture logs;
  engine::App app;
  app.add_plugins(ShutdownPlugin{});
  app.world().write_message(engine::AppExit::success());
  app.update();
  EXPECT_FALSE(exit_prepared().load());
  EXPECT_TRUE(logs.texts(kTarget).empty());
}

TEST_F(Shutdown, AnExitFromAnotherWriterIsPreparedTheSameWay) {
  logging::testing::LogCapture logs;
  engine::App app = shutdown_app();
  app.world().write_message(engine::AppExit::success());
  app.update();
  EXPECT_TRUE(exit_prepared().load());
  EXPECT_EQ(logs.texts(kTarget),
            (std::vector<std::string>{"Preparing orvale for exit", "Shutting down AR bridge"}));
}

TEST_F(Shutdown, AnExitWrittenLaterInTheFrameByAPluginAddedAfterIsPreparedInThatFrame) {
  engine::App app = shutdown_app();
  app.add_systems(engine::PostUpdate,
                  engine::named("menu_exit", [](engine::MessageWriter<engine::AppExit> exits) {
                    exits.write(engine::AppExit::success());
                  }));
  app.update();
  EXPECT_TRUE(exit_prepared().load());
}

}  // namespace
}  // namespace orvale::plugins::shutdown
