/*
 * Drives OrvaleService through a native bridge that the tests steer by hand. They set the errors
 * its server start and send calls return, count the starts, and push engine messages or a stream
 * error into the sink that init() leaves in native.client_messages. Results are read back from the
 * service's getters, the log text and the recorded dialogs and bars. The sink is there only after
 * init(), so a test that pushes messages calls init() first.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "engine_services_home.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 20000;
namespace msg = native::client_message;

class OrvaleLinkTest : public ::testing::Test, public EngineServicesHome {
 protected:
  // The callback has to run before init() returns, since nothing here spins the event loop.
  void init() {
    bool done = false;
    orvale.init([&] { done = true; });
    ASSERT_TRUE(done);
  }
  // Spins the event loop while it polls, so work the service has put off can run. Gives false
  // after 20 seconds.
  bool wait_log(const QString& text) {
    return QTest::qWaitFor([&] { return home.log_text().contains(text); }, kPatienceMs);
  }

  // Built after the EngineServicesHome base, whose objects it takes, and destroyed before it.
  OrvaleService orvale{storage, files, ui, native, options};
};

TEST_F(OrvaleLinkTest, TheServerStartsAfterTheSubscription) {
  init();
  EXPECT_TRUE(native.client_messages);
  // Still zero here although init() has completed: the start comes later, from the event loop that
  // wait_log() runs.
  EXPECT_EQ(native.server_starts, 0);
  ASSERT_TRUE(wait_log("ArSocket: Server started"));
  EXPECT_EQ(native.server_starts, 1);
  EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(OrvaleLinkTest, TwoFailedStartsOpenTheDialogOnce) {
  // Each start uses up one entry. Two entries fail both attempts, while a single one lets the
  // second attempt succeed.
  native.server_start_errors = {"address in use", "address in use"};
  init();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.count() > 0; }, kPatienceMs));
  EXPECT_EQ(native.server_starts, 2);
  EXPECT_EQ(home.log_text().count("ArSocket: Error: "), 2);
  EXPECT_TRUE(home.log_text().contains("address in use"));
  // Row 0 is the first recorded dialog, and its argument 1 is the map that holds the text.
  EXPECT_EQ(dialogs[0][1].toMap().value("content").toString(),
            "Failed to start socket, please restart the app");
}

TEST_F(OrvaleLinkTest, ASecondAttemptThatSucceedsOpensNoDialog) {
  native.server_start_errors = {"address in use"};
  init();
  ASSERT_TRUE(wait_log("ArSocket: Server started"));
  EXPECT_EQ(native.server_starts, 2);
  EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(OrvaleLinkTest, AFailedSendIsLoggedAndCompletes) {
  init();
  native.send_error = "no engine connected";
  bool done = false;
  orvale.sendMessageToOrvale(native::server_message::Ping{}, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(home.log_text().contains("SendServerMessageError: "));
  EXPECT_TRUE(home.log_text().contains("no engine connected"));
  // No Connected message was pushed, so the failed send is logged without the error level.
  EXPECT_FALSE(home.log_text().contains("[ERROR]")) << "expected without an engine";
}

TEST_F(OrvaleLinkTest, AFailedSendToAConnectedEngineIsAnError) {
  init();
  // This message is what turns the same failure into an [ERROR] line.
  native.client_messages->item(msg::Connected{});
  native.send_error = "broken pipe";
  bool done = false;
  orvale.sendMessageToOrvale(native::server_message::Ping{}, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(home.log_text().contains("SendServerMessageError: broken pipe"));
  EXPECT_TRUE(home.log_text().contains("[ERROR]"));
}

TEST_F(OrvaleLinkTest, ASendBeforeInitIsLoggedAndCompletes) {
  bool done = false;
  orvale.sendMessageToOrvale(native::server_message::Ping{}, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(home.log_text().contains("SendServerMessageError: "));
}

TEST_F(OrvaleLinkTest, TheEnginesMessagesSetTheCells) {
  init();
  // Items are handled inside the call, so each expectation can follow its message without a wait.
  auto& sink = *native.client_messages;
  sink.item(msg::Connected{});
  EXPECT_TRUE(orvale.isOrvaleConnected());
  EXPECT_FALSE(orvale.isOrvaleConnecting());
  sink.item(msg::CalibrationStarted{});
  EXPECT_TRUE(orvale.isCalibrating());
  sink.item(msg::CalibrationComplete{});
  EXPECT_FALSE(orvale.isCalibrating());
  ASSERT_EQ(bars.count(), 1);
  EXPECT_EQ(bars[0][1].toString(), "success");
  EXPECT_EQ(bars[0][2].toString(), "Calibration completed");
  EXPECT_TRUE(home.log_text().contains("ArSocket: ClientMessage: "));

  native::GlassesSettingsUpdate update;
  update.camera_fov = 45.0;
  sink.item(msg::GlassesSettingsChanged{update});
  EXPECT_EQ(orvale.remote_glasses_settings(), update);
  sink.item(msg::Disconnected{});
  EXPECT_FALSE(orvale.isOrvaleConnected());
  // The settings are optional, and the disconnect empties them.
  EXPECT_FALSE(orvale.remote_glasses_settings());
}

TEST_F(OrvaleLinkTest, OnlyAStatReportWithItsFlagTurnsTheStatOff) {
  init();
  QSignalSpy events{&orvale, &OrvaleService::fusionEvents};
  auto& sink = *native.client_messages;
  // The flag works in reverse: false leaves the stat on, true turns it off. Both reports are still
  // passed on and logged.
  sink.item(msg::GlassesFusionEvent{native::fusion_event::VitureStatReport{false, {}}});
  EXPECT_TRUE(orvale.vitureStatEnabled());
  sink.item(msg::GlassesFusionEvent{native::fusion_event::VitureStatReport{true, {}}});
  EXPECT_FALSE(orvale.vitureStatEnabled());
  EXPECT_EQ(events.count(), 2);
  EXPECT_EQ(home.log_text().count("Viture report stat: "), 2);
}

TEST_F(OrvaleLinkTest, AStreamErrorIsLogged) {
  init();
  native.client_messages->error({native::BridgeError::Kind::NativeCall, "socket gone", {}});
  EXPECT_TRUE(home.log_text().contains("ArSocket: Error: "));
  // An error also ends the stream, hence the second line.
  EXPECT_TRUE(home.log_text().contains("ArSocket: Done"));
}

}  // namespace
}  // namespace tarn::app
