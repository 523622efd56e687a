// The connection screen's command line, its fusion events on the screen, the screen's commands as
// the engine's lines, its exit, and Back ending it; a WebXR link from a second start of the
// program.

#include <QProcess>

#include "game_mode_engine.h"
#include "runner/single_instance.h"
#include "tarn_common/qml_services.h"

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

// The stand-in never reports settings for its glasses: the panel under the card ends its wait.
TEST_F(GameModeEngineTest, TheSettingsPanelUnderTheCardEndsItsWait) {
  open_connection_screen();
  wait_no_popup();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("noSettingsText"); }, kPatienceMs));
  EXPECT_FALSE(shows("waitingForReport"));
  EXPECT_FALSE(shows("waitingPanel"));
  auto& languages = *common::service_for<LanguageSwitch>(root->engine());
  for (const char* code : {"en", "fr"}) {
    languages.select(code);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
    photograph_window(window, "opentrack_connection", code);
  }
  languages.select("en");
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

// The host claims the instance as the program does and takes what a second start of the real
// program hands over. The link passes over the selected virtual glasses for the first listed
// device that is not virtual: the native library's remote device here, as no glasses are plugged
// in.
TEST_F(GameModeEngineTest, AWebXrLinkFromASecondStartOpensTheWebSocketServer) {
  start_host();
  const auto folder = runner::private_folder();
  ASSERT_TRUE(folder) << folder.error().toStdString();
  runner::SingleInstance instance(*folder);
  ASSERT_EQ(instance.claim({}), runner::SingleInstance::Outcome::First);
  QObject::connect(&instance, &runner::SingleInstance::secondStart,
                   [&](const QStringList& arguments, bool forward) {
                     root->receive_second_start(forward ? arguments : QStringList());
                   });
  auto& devices = root->locator().get<NativeBridgeService>();
  ASSERT_TRUE(select_virtual_glasses(devices, kPatienceMs));
  bool listed = false;
  devices.loadRemoteDevice("0.0.0.0:4242", [&](auto device) { listed = device.has_value(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, kPatienceMs));
  ASSERT_EQ(devices.devices().size(), 2u);

  QProcess second;
  // Mesa's GL driver, unloaded at exit, leaves memory behind; the second start draws nothing.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_XCB_GL_INTEGRATION", "none");
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start(QStringLiteral(TARNXR_PROGRAM), {"tarnxr://webxr"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 120000));
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("readyPanel"); }, kPatienceMs))
      << home.app_log_text().toStdString();
  EXPECT_EQ(router->currentScreen(), "GameModeConnectionView");
  const QStringList argv = engine_argv();
  ASSERT_GE(argv.size(), 5);
  EXPECT_EQ(argv.mid(argv.size() - 5),
            (QStringList{"web-socket", "--host", "127.0.0.1", "--port", "4242"}));
  ASSERT_TRUE(devices.selected_device());
  EXPECT_TRUE(std::holds_alternative<native::ar_device_type::Remote>(
      devices.selected_device()->device_type));
  EXPECT_TRUE(home.app_log_text().contains("Second start with arguments: tarnxr://webxr"));
}

}  // namespace
}  // namespace tarn::app
