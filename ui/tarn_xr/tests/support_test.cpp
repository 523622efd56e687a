// The review prompt's launch counter, analytics against a real HTTP endpoint, the window's
// placement on the pointer's display, and OpenTrack datagrams packed by Python.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "app/services/analytics_service.h"
#include "app/services/opentrack_pose.h"
#include "app/services/storage_service.h"
#include "app/services/usage_store.h"
#include "app/services/user_feedback_service.h"
#include "app/services/window_position.h"
#include "local_http_server.h"
#include "native_wire/devices.h"
#include "test_support.h"

namespace tarn::app {
namespace {

// Upper bound for the waits on the server and on Python. qWaitFor returns as soon as its condition
// holds, so only a failing test takes this long.
constexpr int kWaitMs = 30000;

class ReviewTest : public ::testing::Test {
 protected:
  // The same path for every launch, so the counter and the dates carry over from one store to the
  // next.
  std::filesystem::path file() const { return home.path("usage.json").toStdString(); }
  // One start of the UI host: a fresh store and service, one launch counted.
  UserFeedbackService& launch() {
    // The service refers to the store, so it has to go before the store is replaced.
    service.reset();
    store = std::make_unique<UsageStore>(file());
    // The clock reads the fixture's time at each call, so a test moves time by changing "now",
    // without making a new service.
    service = std::make_unique<UserFeedbackService>(*store, [this] { return now; });
    service->init();
    return *service;
  }

  TestHome home;
  QDateTime now{QDate(2025, 3, 7), QTime(9, 5, 41, 123)};
  std::unique_ptr<UsageStore> store;
  std::unique_ptr<UserFeedbackService> service;
};

TEST_F(ReviewTest, ThePromptComesAtTheEighthLaunchThenEveryFourthFromTheTwelfth) {
  std::vector<int> prompted;
  for (int launch_number = 1; launch_number <= 20; ++launch_number) {
    launch();
    // Two days pass between launches, so the limit of one prompt a day does not hide a prompt that
    // the count alone would give.
    now = now.addDays(2);
    if (service->shouldReview()) prompted.push_back(launch_number);
  }
  EXPECT_EQ(prompted, (std::vector<int>{8, 12, 16, 20}));
  // The first launch was counted before the time was first moved, so the starting time is the one
  // recorded.
  EXPECT_EQ(store->text("should_review_first_launch_date"), "2025-03-07 09:05:41.123000");
  EXPECT_EQ(store->flag("should_review_in_times_launched_cool_down_mode"), true);
}

TEST_F(ReviewTest, TwoDashboardVisitsWithinADayPromptOnce) {
  for (int i = 0; i < 11; ++i)
    launch();
  // Replaces the count of 11, at which no prompt is due, by 8, at which one is. The service reads
  // the count from the store at each question, so no new launch is needed.
  store->set_integer("should_review_times_launched", 8);
  EXPECT_TRUE(service->shouldReview());
  now = now.addSecs(23 * 3600);
  EXPECT_FALSE(service->shouldReview());
  // At the 12th launch, still within the day: none either.
  store->set_integer("should_review_times_launched", 12);
  EXPECT_FALSE(service->shouldReview());
  // Together with the 23 hours before, exactly 24 hours have passed since the first prompt, which
  // is enough for the next.
  now = now.addSecs(3600);
  EXPECT_TRUE(service->shouldReview());
  // The date moves on with the second prompt, so the next day is measured from here.
  EXPECT_EQ(store->text("should_review_last_returned_true"), review_date_text(now));
}

TEST_F(ReviewTest, TheMasterSwitchStopsEveryPromptAndABadDateAnswersNo) {
  // The store exists only after a launch, so one is needed before the switch can be set.
  launch();
  store->set_flag("should_review_should_review", false);
  // Launches 2 to 16 take in 8, 12 and 16, which would prompt with the switch on.
  for (int launch_number = 2; launch_number <= 16; ++launch_number) {
    launch();
    now = now.addDays(2);
    EXPECT_FALSE(service->shouldReview()) << launch_number;
  }
  store->set_flag("should_review_should_review", true);
  store->set_integer("should_review_times_launched", 8);
  // The switch is on and the count is 8, so the unreadable date is what turns the answer to no; it
  // is logged instead of being taken as no date.
  store->set_text("should_review_last_returned_true", "yesterday");
  EXPECT_FALSE(service->shouldReview());
  EXPECT_TRUE(home.log_text().contains("cannot be read: yesterday"));
}

TEST(ReviewDate, TheTextFormReadsBack) {
  const QDateTime time(QDate(2025, 3, 7), QTime(9, 5, 41, 123));
  // The 123 milliseconds are written with six digits, as 123000.
  EXPECT_EQ(review_date_text(time), "2025-03-07 09:05:41.123000");
  // QDateTime holds milliseconds, so the last three digits of .123456 are lost and the result
  // equals the time above.
  EXPECT_EQ(parse_review_date("2025-03-07 09:05:41.123456"), time);
  EXPECT_EQ(parse_review_date("2025-03-07T09:05:41"),
            QDateTime(QDate(2025, 3, 7), QTime(9, 5, 41)));
  // February has no 30th, so this is refused and not carried over into March; a date without a
  // time is refused as well.
  EXPECT_FALSE(parse_review_date("2025-02-30 09:05:41.1"));
  EXPECT_FALSE(parse_review_date("2025-03-07"));
}

class AnalyticsTest : public ::testing::Test {
 protected:
  // The storage is set up once per test and survives every start, so what it has marked as logged
  // stands for the whole installation.
  AnalyticsTest() { storage.init(); }

  // One start of the UI host with the endpoint given; the minute's tick is the test's.
  AnalyticsService& start(const QString& endpoint) {
    // Taken down in order of use: the service refers to the client, and the client to the store.
    analytics.reset();
    client.reset();
    store = std::make_unique<UsageStore>(home.path("usage.json").toStdString());
    // In place of a timer, the last argument hands the client's periodic function to the fixture.
    // Nothing is sent until a test calls tick, and each start with an endpoint replaces it.
    client = std::make_unique<TarnAnalytics>(
        *store, QUrl(endpoint), "K-US-0123456789",
        [this](QObject&, std::function<void()> tick) { this->tick = std::move(tick); });
    analytics = std::make_unique<AnalyticsService>(storage, *client);
    analytics->init();
    return *analytics;
  }
  static native::ArDevice device(const char* name, const char* brand) {
    native::ArDevice d;
    d.name = name;
    d.brand = brand;
    return d;
  }
  // The events of the batches received so far: "event name/brand/name".
  QStringList received() {
    QStringList events;
    for (const QString& post : server.posts()) {
      EXPECT_TRUE(post.startsWith(R"({"app_key":"K-US-0123456789","events":[)"))
          << post.toStdString();
      // The name is optional in the pattern, so an event with a brand only comes out as
      // "ar_brands/XREAL/", with nothing after the last slash.
      static const QRegularExpression event(
          R"re(\{"event":"([a-z_]+)","properties":\{"brand":"([^"]*)"(?:,"name":"([^"]*)")?\})re");
      for (const auto& match : event.globalMatch(post))
        events.append(match.captured(1) + "/" + match.captured(2) + "/" + match.captured(3));
    }
    return events;
  }

  // The order matters: the storage and the server are built from the home's paths, so the home
  // comes first.
  TestHome home;
  StorageService storage{home.preferences_file().toStdString()};
  LocalHttpServer server{home.path()};
  std::unique_ptr<UsageStore> store;
  std::unique_ptr<TarnAnalytics> client;
  std::unique_ptr<AnalyticsService> analytics;
  std::function<void()> tick;
};

TEST_F(AnalyticsTest, EachBrandOncePerRunAndOncePerInstallationGoesOutOnTheMinutesTick) {
  ASSERT_TRUE(server.running());
  AnalyticsService& service = start(server.url("/batch"));
  ASSERT_TRUE(tick);
  // Of these four calls only the first leads to events: the repeated device and the second device
  // of the same brand add nothing in this run, and the feature does not appear in the batch
  // either.
  service.logArDevice(device("XREAL Air 2", "XREAL"));
  service.logArDevice(device("XREAL Air 2", "XREAL"));
  service.logArDevice(device("XREAL One", "XREAL"));
  service.logAppFeature(AppFeature::orvaleBasic, device("XREAL One", "XREAL"));
  EXPECT_TRUE(storage.isLogged("brand_XREAL"));
  EXPECT_TRUE(storage.isLogged("tarn_analytics_brand_XREAL"));
  // Gives a post that did not wait for the tick time to arrive, so that the empty list means
  // something.
  QTest::qWait(200);
  EXPECT_TRUE(server.posts().isEmpty());

  tick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.posts().isEmpty(); }, kWaitMs));
  EXPECT_EQ(received(), (QStringList{"ar_devices/XREAL/XREAL Air 2", "ar_brands/XREAL/"}));
  // The server can have the post before the client has handled the answer. Starting again earlier
  // could leave the events in the stored queue and send them twice.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->texts("analytics_queue").isEmpty(); }, kWaitMs));

  // After a restart the device comes again, the brand on its own does not.
  start(server.url("/batch")).logArDevice(device("XREAL One", "XREAL"));
  tick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.posts().size() == 2; }, kWaitMs));
  // The posts add up over both runs, so the first batch is listed again before the new event.
  EXPECT_EQ(received(), (QStringList{"ar_devices/XREAL/XREAL Air 2", "ar_brands/XREAL/",
                                     "ar_devices/XREAL/XREAL One"}));
}

TEST_F(AnalyticsTest, AnEndpointThatIsDownKeepsTheQueueAndTheLogClean) {
  server.stop();
  AnalyticsService& service = start("http://127.0.0.1:9/batch");
  service.logArDevice(device("Rokid Max", "Rokid"));
  // Attached after the start, because each start makes a new client.
  QSignalSpy finished(client.get(), &TarnAnalytics::batchFinished);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == attempt; }, kWaitMs));
    EXPECT_FALSE(finished.back().front().toBool());
  }
  // The device and the brand event are both still queued after two failed attempts, neither lost
  // nor doubled.
  EXPECT_EQ(store->texts("analytics_queue").size(), 2);
  EXPECT_TRUE(home.log_text().isEmpty()) << home.log_text().toStdString();
}

TEST_F(AnalyticsTest, WithoutAnEndpointNothingIsQueuedOrSent) {
  AnalyticsService& service = start("");
  // The client never handed over a periodic function, so there is nothing to call.
  EXPECT_FALSE(tick);
  service.logArDevice(device("VITURE Pro", "VITURE"));
  EXPECT_TRUE(store->texts("analytics_queue").isEmpty());
  // The mark in the storage is set even though no event was queued.
  EXPECT_TRUE(storage.isLogged("brand_VITURE"));
}

TEST_F(AnalyticsTest, TheQueueIsBounded) {
  start(server.url("/batch"));
  // Adds B0 onwards, five events more than fit, and never ticks, so nothing leaves the queue by
  // being sent. The oldest, B0 to B4, are dropped and B5 is then at the front.
  for (std::size_t i = 0; i < TarnAnalytics::kQueueLimit + 5; ++i)
    client->track("ar_devices", {{"brand", "B" + std::to_string(i)}});
  const QStringList queue = store->texts("analytics_queue");
  ASSERT_EQ(static_cast<std::size_t>(queue.size()), TarnAnalytics::kQueueLimit);
  EXPECT_TRUE(queue.front().contains(R"("brand":"B5")"));
}

// One case: the primary display is given as an index into the displays, and log_part is a piece of
// text that must occur in the joined log lines.
struct Placement {
  const char* name;
  std::vector<DisplayArea> displays;
  std::size_t primary;
  QPoint cursor;
  QPoint top_left;
  const char* log_part;
};

TEST(WindowPosition, TheWindowIsCentredOnThePointersDisplay) {
  const QSize window(1000, 600);
  // Each area has its full bounds and then its visible part. The window is centred in the visible
  // part, here 40 pixels shorter: (1920 - 1000) / 2 = 460 and (1040 - 600) / 2 = 220.
  const DisplayArea left{"DP-1", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
  const DisplayArea right{"DP-2", QRect(1920, 0, 1280, 720), QRect(1920, 0, 1280, 720)};
  // Makes the tie: the centres lie at y 360 and 720, both 180 away from a pointer at y 540. This
  // needs the exact centres, since the integer QRect::center gives 359 and 719 and the second
  // display would win.
  const DisplayArea right_low{"DP-3", QRect(1920, 360, 1280, 720), QRect(1920, 360, 1280, 720)};
  // On the right display the window lands at 1920 + (1280 - 1000) / 2 = 2060 and (720 - 600) / 2 =
  // 60. Right and bottom edges are exclusive, so x 1920 belongs to the second display and y 720 to
  // none. The pointer at (3000, 900) is about 697 from the second centre and 2072 from the first.
  const std::vector<Placement> cases = {
      {"inside the first",
       {left, right},
       0,
       {100, 100},
       {460, 220},
       "Display DP-1: Rect(0, 0, 1920, 1080) contains cursor: true"},
      {"the right edge is the next display's",
       {left, right},
       0,
       {1920, 100},
       {2060, 60},
       "Display DP-2: Rect(1920, 0, 1280, 720) contains cursor: true"},
      {"the bottom edge is outside",
       {left, right},
       0,
       {2000, 720},
       {2060, 60},
       "No display found for cursor position, using primary display"},
      {"a gap takes the nearest centre",
       {left, right},
       0,
       {3000, 900},
       {2060, 60},
       "Using closest display: DP-2 (distance: "},
      {"a tie goes to the first",
       {right, right_low},
       1,
       {3300, 540},
       {2060, 60},
       "Using closest display: DP-2"},
      {"one display is the primary",
       {right},
       0,
       {0, 0},
       {2060, 60},
       "No display found for cursor position, using primary display"},
      {"no visible area: its full size at 0, 0",
       {{"X", QRect(500, 500, 1600, 900), std::nullopt}},
       0,
       {10, 10},
       {300, 150},
       "Display X: Rect(0, 0, 1600, 900) contains cursor: true"},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPlacement placement = calcWindowPositionType(c.displays, c.primary, c.cursor, window);
    EXPECT_EQ(placement.top_left, c.top_left);
    EXPECT_EQ(placement.log_lines.front(),
              QString("Cursor Screen Point: Offset(%1, %2)").arg(c.cursor.x()).arg(c.cursor.y()));
    EXPECT_TRUE(placement.log_lines.join("\n").contains(c.log_part))
        << placement.log_lines.join("\n").toStdString();
  }
}

// The datagrams as another program packs them.
QByteArray packed(const char* values, int bytes) {
  QProcess python;
  // Six little-endian doubles make 48 bytes and the 12 added ones bring it to 60; the slice then
  // cuts to the length asked for. The values are pasted in as Python source, so expressions such
  // as float('nan') work.
  python.start("/usr/bin/python3", {"-c", QString("import struct, sys\n"
                                                  "d = struct.pack('<6d', %1) + bytes(range(12))\n"
                                                  "sys.stdout.buffer.write(d[:%2])\n")
                                              .arg(values)
                                              .arg(bytes)});
  // An EXPECT, because gtest's fatal assertions can only be used in functions that return void.
  EXPECT_TRUE(python.waitForFinished(kWaitMs));
  return python.readAllStandardOutput();
}

TEST(OpenTrackPose, PythonDatagramsDecodeAsTheBrowsersPose) {
  // One byte short of six doubles: the whole datagram is ignored, not just its last value.
  const OpenTrackPose short_one = OpenTrackPose::parse(packed("1, 2, 3, 4, 5, 6", 47));
  EXPECT_TRUE(short_one.rotation.isIdentity());
  EXPECT_EQ(short_one.x, 0.0);
  EXPECT_EQ(short_one.roll, 0.0);
  EXPECT_FALSE(short_one.hasPosition());

  const OpenTrackPose ten = OpenTrackPose::parse(packed("10, 0, 0, 0, 0, 0", 48));
  // Positions are divided by 100, and x and y change sign while z keeps its own, as the combined
  // case below also shows.
  EXPECT_DOUBLE_EQ(ten.x, -0.1);
  EXPECT_TRUE(ten.rotation.isIdentity());
  EXPECT_TRUE(ten.hasPosition());

  // A position counts only when an axis is more than 5 from zero in the sent units; exactly 5 in
  // either direction does not, 5.01 does.
  for (const char* five : {"5, 0, 0, 0, 0, 0", "0, -5, 0, 0, 0, 0", "0, 0, 5, 0, 0, 0"})
    EXPECT_FALSE(OpenTrackPose::parse(packed(five, 48)).hasPosition()) << five;
  EXPECT_TRUE(OpenTrackPose::parse(packed("0, 0, 5.01, 0, 0, 0", 48)).hasPosition());

  const OpenTrackPose yaw = OpenTrackPose::parse(packed("0, 0, 0, 90, 0, 0", 48));
  // The fourth value is the yaw in degrees, and its sign is turned; pitch and roll keep theirs.
  EXPECT_DOUBLE_EQ(yaw.yaw, -90);
  const QQuaternion about_y = QQuaternion::fromAxisAndAngle(0, 1, 0, -90);
  EXPECT_NEAR(yaw.rotation.scalar(), about_y.scalar(), 1e-6);
  EXPECT_NEAR(yaw.rotation.y(), about_y.y(), 1e-6);
  EXPECT_NEAR(yaw.rotation.x(), 0, 1e-6);

  const OpenTrackPose combined = OpenTrackPose::parse(packed("1, 2, 3, 30, 20, 10", 60));
  // The order of the factors matters: yaw, then pitch, then roll from left to right, so the roll
  // acts on a vector first.
  const QQuaternion expected = QQuaternion::fromAxisAndAngle(0, 1, 0, -30) *
                               QQuaternion::fromAxisAndAngle(1, 0, 0, 20) *
                               QQuaternion::fromAxisAndAngle(0, 0, 1, 10);
  EXPECT_TRUE(qFuzzyCompare(combined.rotation, expected));
  EXPECT_DOUBLE_EQ(combined.y, -0.02);
  EXPECT_DOUBLE_EQ(combined.z, 0.03);
  EXPECT_EQ(combined.pitch, 20);
  EXPECT_EQ(combined.roll, 10);
  // The 12 bytes after the six doubles have no effect: 48 and 60 bytes give the same rotation.
  EXPECT_EQ(OpenTrackPose::parse(packed("1, 2, 3, 30, 20, 10", 48)).rotation, combined.rotation);
}

TEST(OpenTrackPose, ANonFiniteValueDecodesLikeAShortDatagram) {
  // One such value discards the whole pose. In the last case x is 10, which would count as a
  // position on its own, yet the infinite roll leaves x at 0 and no position.
  for (const char* values : {"float('nan'), 0, 0, 0, 0, 0", "0, 0, 0, float('inf'), 0, 0",
                             "10, 0, 0, 0, 0, float('-inf')"}) {
    const OpenTrackPose pose = OpenTrackPose::parse(packed(values, 48));
    EXPECT_TRUE(pose.rotation.isIdentity()) << values;
    EXPECT_EQ(pose.x, 0.0) << values;
    EXPECT_FALSE(pose.hasPosition()) << values;
  }
}

}  // namespace
}  // namespace tarn::app
