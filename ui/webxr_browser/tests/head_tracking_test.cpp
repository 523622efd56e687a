// The browser's head tracking on injected timers, with the host's glasses played by the test and
// the page's messages read from the deliveries the state asks for.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "memory_store.h"
#include "test_texts.h"
#include "webxr_browser/browser_state.h"
#include "webxr_browser_testing/manual_timers.h"

namespace webxr {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class HeadTracking : public ::testing::Test {
 protected:
  HeadTracking() {
    state.setTimerSource(timers);
    state.setErrorPresenter([this](const QString& message) { errors.append(message); });
    WebxrGlassesCallbacks glasses;
    glasses.startTracking = [this](HeadPoseCallback on_pose, WebxrGlassesCallbacks::Started done) {
      ++starts;
      this->on_pose = std::move(on_pose);
      started = std::move(done);
    };
    glasses.stopTracking = [this](std::function<void()> done) {
      ++stops;
      done();
    };
    glasses.showActiveDot = [this] { return dot; };
    state.setGlassesCallbacks(std::move(glasses));
    state.viewCreated(state.activeTabId());
    QObject::connect(&state, &WebxrBrowserState::deliveryRequested,
                     [this](const QString&, const QString& script, int ticket) {
                       scripts.append(script);
                       if (!stalled)
                         state.delivered(ticket);
                       else
                         held = ticket;
                     });
  }

  // The "type" (and "active" of "orientation") of every message so far.
  QStringList messages() const {
    QStringList out;
    for (QString script : scripts) {
      script.remove(0, script.indexOf("receive(") + 8).chop(1);
      const QJsonObject message = QJsonDocument::fromJson(script.toUtf8()).object();
      QString text = message["type"].toString();
      if (message.contains("active")) text += message["active"].toBool() ? " true" : " false";
      out.append(text);
    }
    return out;
  }
  qsizetype count(const QString& type) const { return messages().count(type); }
  // A tap on the toggle whose tracking request the host answers.
  void toggle_on(std::expected<void, QString> answer = {}) {
    state.toggleDeviceOrientation();
    if (started) std::exchange(started, nullptr)(answer);
  }

  testing::EnglishTexts texts;
  testing::ManualTimers timers;
  testing::MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage{store};
  WebxrBrowserState state{storage, {}};
  HeadPoseCallback on_pose;
  WebxrGlassesCallbacks::Started started;
  QStringList errors;
  QStringList scripts;
  int starts = 0;
  int stops = 0;
  bool dot = false;
  bool stalled = false;
  int held = 0;
};

TEST_F(HeadTracking, NoPoseWithinThirtySecondsIsReportedOnceAndStopsTheServer) {
  toggle_on();
  ASSERT_TRUE(state.deviceOrientationActive());
  timers.advance(seconds(30) - milliseconds(1));
  EXPECT_TRUE(errors.isEmpty());
  timers.advance(milliseconds(1));
  EXPECT_EQ(errors, QStringList{"Failed to connect glasses for IMU. Check that your glasses are on "
                                "and try entering VR again."});
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(state.glassesTrackingActive());
  timers.advance(seconds(120));
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(stops, 1);
}

TEST_F(HeadTracking, APoseEndsTheCheckEvenWithoutTheDot) {
  toggle_on();
  on_pose(WebxrHeadPose{});
  timers.advance(seconds(90));
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(count("pose"), 1);
}

TEST_F(HeadTracking, TheDotAtThirtySecondsIsNoError) {
  toggle_on();
  dot = true;
  timers.advance(seconds(30));
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_TRUE(state.glassesTrackingActive());
}

TEST_F(HeadTracking, OffStopsTheServerSixtySecondsLater) {
  toggle_on();
  on_pose(WebxrHeadPose{});
  state.toggleDeviceOrientation();
  EXPECT_FALSE(state.deviceOrientationActive());
  timers.advance(seconds(60) - milliseconds(1));
  EXPECT_EQ(stops, 0);
  timers.advance(milliseconds(1));
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(HeadTracking, OffAndOnWithinSixtySecondsKeepsTheServer) {
  toggle_on();
  on_pose(WebxrHeadPose{});
  state.toggleDeviceOrientation();
  timers.advance(seconds(59));
  toggle_on();
  timers.advance(seconds(120));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 0);
  QStringList orientation = messages().filter("orientation");
  EXPECT_EQ(orientation,
            (QStringList{"orientation true", "orientation false", "orientation true"}));
}

TEST_F(HeadTracking, AStartFailureLeavesTheToggleOffAndEachIsShown) {
  toggle_on(std::unexpected(QStringLiteral("port in use")));
  EXPECT_FALSE(state.deviceOrientationActive());
  EXPECT_FALSE(state.glassesTrackingActive());
  EXPECT_EQ(errors, QStringList{"Failed to start glasses tracking: port in use"});
  EXPECT_EQ(stops, 0);
  toggle_on(std::unexpected(QStringLiteral("again")));
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(errors.size(), 2);
  toggle_on();
  EXPECT_TRUE(state.deviceOrientationActive());
  EXPECT_EQ(count("orientation true"), 1);
}

TEST_F(HeadTracking, PosesWhileOffReachNoPage) {
  toggle_on();
  state.toggleDeviceOrientation();
  on_pose(WebxrHeadPose{});
  EXPECT_EQ(count("pose"), 0);
  timers.advance(seconds(30));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(HeadTracking, ForwardingTicksWhileOnAndSkipsWhileAStepIsUnderWay) {
  toggle_on();
  timers.advance(milliseconds(14 * 5));
  EXPECT_EQ(count("forward"), 5);

  // A stalled page: one step on its way, the later ticks skipped, one pose waiting (the newest).
  stalled = true;
  timers.advance(milliseconds(14));
  timers.advance(milliseconds(14 * 20));
  WebxrHeadPose pose;
  for (int i = 0; i < 10; ++i) {
    pose.yaw = i;
    on_pose(pose);
  }
  EXPECT_EQ(count("forward"), 6);
  stalled = false;
  state.delivered(held);
  timers.advance(milliseconds(14));
  EXPECT_EQ(count("pose"), 2);
  EXPECT_TRUE(scripts.filter("\"pose\"").last().contains("\"yaw\":9"));
  EXPECT_EQ(count("forward"), 7);

  state.toggleDeviceOrientation();
  timers.advance(milliseconds(14 * 5));
  EXPECT_EQ(count("forward"), 7);
}

// The host's signal that the glasses' state may have changed refreshes the indicators while
// tracking runs, and never before it is asked for or after the browser's end.
TEST_F(HeadTracking, TheConnectionSignalRefreshesOnlyWhileTrackingRuns) {
  QSignalSpy refreshed(&state, &WebxrBrowserState::glassesChanged);
  state.glassesConnectionChanged();
  EXPECT_EQ(refreshed.size(), 0);
  toggle_on();
  refreshed.clear();
  state.glassesConnectionChanged();
  EXPECT_EQ(refreshed.size(), 1);
  state.end();
  refreshed.clear();
  state.glassesConnectionChanged();
  EXPECT_EQ(refreshed.size(), 0);
}

TEST_F(HeadTracking, TheEndStopsTrackingAndTheTimers) {
  toggle_on();
  state.end();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(timers.running(), 0u);
  state.toggleDeviceOrientation();
  EXPECT_EQ(starts, 1);
}

TEST_F(HeadTracking, LeavingTheTabThatUsedTheGlassesEndsItsCheck) {
  toggle_on();
  state.pageReported("0", R"({"type":"usesGlasses","value":true})");
  state.addTab();
  state.selectTab("0");
  timers.advance(seconds(1));
  state.selectTab("1");
  timers.advance(seconds(60));
  EXPECT_TRUE(errors.isEmpty());
  // Orientation is on: the idle shutdown keeps the server.
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(state.glassesTrackingActive());
}

}  // namespace
}  // namespace webxr
