// The connection screen's command line, its fusion events on the screen, the screen's commands as
// the engine's lines, its exit, and Back ending it.

#include "game_mode_engine.h"

namespace tarn::app {
namespace {

TEST_F(GameModeEngineTest, TheOpenTrackModeRunsTheEngineAndClosesWhenItEnds) {
  open_connection_screen();
  const QStringList argv = engine_argv();
  ASSERT_GE(argv.size(), 5);
  EXPECT_EQ(argv.mid(argv.size() - 5),
            (QStringList{"udp", "--host", "127.0.0.1", "--port", "4242"}));
  EXPECT_TRUE(text_of("statusChip").contains("Connected"));

  wait_no_popup();
  click("calibrationButton");
  click("recenterButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("calibrationPercent") == "50%"; }, kPatienceMs))
      << engine_lines().toStdString() << home.app_log_text().toStdString();
  EXPECT_TRUE(engine_lines().contains(R"({"GlassesCommand":"StartCalibration"})"))
      << engine_lines().toStdString();
  EXPECT_TRUE(engine_lines().contains(R"({"GlassesCommand":"Recenter"})"));
  click("stopCalibrationButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("calibrationPercent") == "99%"; }, kPatienceMs));

  // Its exit after the glasses reported in closes the screen with the message.
  click("stopCalibrationButton");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return router->currentScreen() == "GamingModeView"; }, kPatienceMs));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !bars->isEmpty() && bars->last().at(2).toString() ==
                                       "Glasses server disconnected, try restarting the app";
      },
      kPatienceMs));
}

TEST_F(GameModeEngineTest, SteamVrWithoutAChosenDisplayStartsOnIndexZero) {
  // No Steam under this home: the driver's file goes to the old folder.
  const QByteArray real_home = qgetenv("HOME");
  qputenv("HOME", home.path("home").toLocal8Bit());
  open_game_mode(R"("isSteamVRConfigChecked": true,)");
  click("steamVrCard");
  ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentScreen() == "MonitorSelectionView"; },
                              kPatienceMs));
  ASSERT_TRUE(wait_settled());
  router->pop();
  const bool ready = QTest::qWaitFor([&] { return shows("readyPanel"); }, kPatienceMs);
  qputenv("HOME", real_home);
  ASSERT_TRUE(ready) << home.app_log_text().toStdString();
  const QStringList argv = engine_argv();
  ASSERT_GE(argv.size(), 5);
  EXPECT_EQ(argv.mid(argv.size() - 5),
            (QStringList{"udp", "--host", "127.0.0.1", "--port", "4242"}));
  EXPECT_TRUE(home.app_log_text().contains("Selected display index: 0"));
}

TEST_F(GameModeEngineTest, BackEndsTheEngine) {
  open_connection_screen();
  const qint64 pid = engine_record()["pid"].toInteger();
  ASSERT_GT(pid, 0);
  wait_no_popup();
  click("backButton");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return router->currentScreen() == "GamingModeView"; }, kPatienceMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine_gone(pid); }, kPatienceMs));
}

}  // namespace
}  // namespace tarn::app
