/*
 * Drives FusionState with hand-made device events and checks what it sends, logs and stores. The
 * fixture owns both ends of the event channel, a temporary directory for the calibration file, a
 * log capture and a clock moved by hand, and make() builds the object under test on top of them.
 * Two times are in play: the microsecond timestamps inside the samples set the integration steps,
 * while the fake clock decides when a calibration run is over. A test that needs stored
 * calibration must write its file before it calls make().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include "ar_bridge/fusion_state.h"
#include "fake_clock.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/temp_dir.h"

namespace ar_bridge {
namespace {

namespace ev = ar_drivers::glasses_event;
namespace fe = common_kvo::fusion_event;
using common_kvo::FusionEvent;
using platform::testing::TempDir;

// The plain filter does not use the accelerometer, so the expected angles below are simply rate
// times time.
const common_kvo::ImuFilterType kPlain = common_kvo::imu_filter::Plain{};

// The rate is in radians per second in sensor axes; the default accelerometer is that of a level
// device at rest.
ar_drivers::GlassesEvent imu(std::uint64_t timestamp_us, ar_drivers::Vec3 gyroscope,
                             ar_drivers::Vec3 accelerometer = {0, 0, 1}) {
  ar_drivers::ImuSample sample;
  sample.timestamp_us = timestamp_us;
  sample.gyroscope = gyroscope;
  sample.accelerometer = accelerometer;
  return ev::Imu{sample};
}

ar_drivers::GlassesEvent orientation(glm::quat q, std::optional<ar_drivers::Vec3> position = {}) {
  return ev::Orientation{position, ar_drivers::Quat{q.w, q.x, q.y, q.z}};
}

// Compares component by component, so q and -q count as different although they are the same
// rotation.
void expect_near(const glm::quat& a, const glm::quat& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
  EXPECT_NEAR(a.w, b.w, tolerance);
}

class FusionStateTest : public testing::Test {
 protected:
  // The channel ends are held in optionals so that they can be filled here, and so that a test can
  // drop the receiver to make sends fail.
  FusionStateTest() {
    auto [sender, receiver] = ar_drivers::make_unbounded_channel<FusionEvent>();
    sender_.emplace(std::move(sender));
    receiver_.emplace(std::move(receiver));
  }

  // Objects made in one test share the directory, so a second one reads the calibration that the
  // first one saved. The file name holds the id in lower case: "Remote" gives
  // calibration_data_remote.json.
  FusionState make(const std::string& id = "Remote", std::optional<float> pitch = std::nullopt,
                   const common_kvo::ImuFilterType& filter = kPlain) {
    return FusionState(id, std::nullopt, pitch, *sender_, dir_.path(), filter, clock_);
  }

  // Takes only what is already queued, and removes it, so a later call sees just the events sent
  // since.
  std::vector<FusionEvent> drain() {
    std::vector<FusionEvent> events;
    while (auto e = receiver_->try_recv())
      events.push_back(std::move(*e));
    return events;
  }

  // Events of other types are removed and lost as well, so use drain() when a test needs more than
  // one type or their order.
  template <class E>
  std::vector<E> drain_of() {
    std::vector<E> picked;
    for (auto& e : drain()) {
      if (auto* p = std::get_if<E>(&e)) picked.push_back(*p);
    }
    return picked;
  }

  TempDir dir_;
  logging::testing::LogCapture logs_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  std::optional<ar_drivers::Sender<FusionEvent>> sender_;
  std::optional<ar_drivers::Receiver<FusionEvent>> receiver_;
};

TEST_F(FusionStateTest, TheFirstSampleOnlySetsTheClockAndEqualTimestampsCountTenMilliseconds) {
  FusionState fusion = make();
  fusion.process_device_event(imu(1000, {0, 0, 1}));
  EXPECT_TRUE(drain().empty());
  fusion.process_device_event(imu(1000, {0, 0, 1}));
  const auto updates = drain_of<fe::UpdateImu>();
  ASSERT_EQ(updates.size(), 1u);
  // The step is 0 µs but counts as 0.01 s, so 1 rad/s turns 0.01 rad. The turn about the sensor's
  // z axis comes out about the engine's y axis.
  expect_near(updates[0].orientation, glm::angleAxis(0.01f, glm::vec3(0, 1, 0)));
  EXPECT_EQ(updates[0].position, std::nullopt);
}

TEST_F(FusionStateTest, StepsOfAtLeastATenthOfASecondUpdateNothing) {
  FusionState fusion = make();
  fusion.process_device_event(imu(0, {0, 0, 1}));
  fusion.process_device_event(imu(150'000, {0, 0, 1}));
  // This step is exactly 0.1 s, so the limit itself is already refused.
  fusion.process_device_event(imu(250'000, {0, 0, 1}));
  EXPECT_TRUE(drain().empty());
  // Refused samples still move the sample clock: counted from 250'000 this step is 0.01 s, but
  // counted from 0 it would be 0.26 s and be refused too.
  fusion.process_device_event(imu(260'000, {0, 0, 1}));
  EXPECT_EQ(drain_of<fe::UpdateImu>().size(), 1u);
}

TEST_F(FusionStateTest, PitchAdjustmentTurnsEveryOrientationAboutX) {
  FusionState fusion = make("RayNeo Air 3s", 15.0f);
  // A quaternion holds half the angle, so 15 degrees becomes 7.5.
  const float half = 7.5f * std::numbers::pi_v<float> / 180.0f;
  for (std::uint64_t t = 0; t < 5; ++t)
    fusion.process_device_event(imu(t * 1000, {0, 0, 0}));
  const auto updates = drain_of<fe::UpdateImu>();
  // Five samples give four updates, because the first only sets the sample clock.
  ASSERT_EQ(updates.size(), 4u);
  for (const auto& u : updates) {
    expect_near(u.orientation, glm::quat(std::cos(half), std::sin(half), 0, 0));
  }
  EXPECT_EQ(logs_.texts("ar_bridge::fusion_data"),
            std::vector<std::string>{"Pitch adjustment for RayNeo Air 3s: 15"});
}

TEST_F(FusionStateTest, OrientationsAreSmoothedTowardsTheNewest) {
  FusionState fusion = make();
  const glm::quat first = glm::angleAxis(0.2f, glm::vec3(0, 1, 0));
  const glm::quat second = glm::angleAxis(1.2f, glm::vec3(0, 1, 0));
  fusion.process_device_event(orientation(first, ar_drivers::Vec3{1, 2, 3}));
  fusion.process_device_event(orientation(second));
  // The device's own angles take the same road.
  fusion.process_device_event(ev::EulerAngles{1.2f, 0, 0});
  const auto updates = drain_of<fe::UpdateImu>();
  ASSERT_EQ(updates.size(), 3u);
  expect_near(updates[0].orientation, first);
  EXPECT_EQ(updates[0].position, glm::vec3(1, 2, 3));
  // The first orientation passes through unchanged; each later one moves the output 18% of the way
  // to the new value. From 0.2 towards 1.2 that is 0.38, and then towards 1.2 again about 0.528.
  // All turns share one axis, so the angles can be blended directly.
  expect_near(updates[1].orientation, glm::angleAxis(0.2f + 0.18f * 1.0f, glm::vec3(0, 1, 0)));
  // A position belongs to its own event: the earlier (1, 2, 3) is not repeated.
  EXPECT_EQ(updates[1].position, std::nullopt);
  expect_near(updates[2].orientation,
              glm::angleAxis(0.38f + 0.18f * (1.2f - 0.38f), glm::vec3(0, 1, 0)));
}

TEST_F(FusionStateTest, RecenterSendsTheIdentityAndZeroesLaterOrientations) {
  FusionState fusion = make();
  // Nothing has been received yet, and still an update is sent, with no position.
  fusion.recenter();
  auto updates = drain_of<fe::UpdateImu>();
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].orientation, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(updates[0].position, std::nullopt);

  const glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  fusion.process_device_event(orientation(turned, ar_drivers::Vec3{0, 1, 0}));
  fusion.recenter();
  for (int i = 0; i < 80; ++i)
    fusion.process_device_event(orientation(turned));
  updates = drain_of<fe::UpdateImu>();
  // One update for the first orientation, one for the recentering and 80 for the loop. The
  // recentering is therefore at index 1, and it carries the last known position.
  ASSERT_EQ(updates.size(), 82u);
  EXPECT_EQ(updates[1].orientation, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(updates[1].position, glm::vec3(0, 1, 0));
  // Each update leaves 82% of the remaining difference, so after 80 of them about 1e-7 of it is
  // left, far below the tolerance.
  expect_near(updates.back().orientation, glm::quat(1, 0, 0, 0), 1e-4f);
}

TEST_F(FusionStateTest, TheStoredGyroscopeBiasIsSubtracted) {
  CalibrationData stored;
  stored.gyro_bias = {0, 0, 1};
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // make() reads it.
  std::ofstream(dir_.path() / "calibration_data_remote.json") << json::to_json(stored);
  FusionState fusion = make();
  EXPECT_TRUE(fusion.is_calibrated());
  for (std::uint64_t t = 0; t < 10; ++t)
    fusion.process_device_event(imu(t * 1000, {0, 0, 1}));
  for (const auto& u : drain_of<fe::UpdateImu>())
    EXPECT_EQ(u.orientation, glm::quat(1, 0, 0, 0));
}

TEST_F(FusionStateTest, SetFilterStartsTheNewFilterFromItsOwnOrientation) {
  FusionState fusion = make();
  for (std::uint64_t t = 0; t < 100; ++t)
    fusion.process_device_event(imu(t * 1000, {0, 0, 5}));
  const float last_yaw =
      ar_driver_utils::euler_yxz(drain_of<fe::UpdateImu>().back().orientation).yaw;
  // 99 steps of 1 ms at 5 rad/s turn 0.495 rad; smoothing lags about 0.023 behind, which leaves
  // roughly 0.47.
  ASSERT_GT(last_yaw, 0.4f);
  fusion.set_filter(common_kvo::imu_filter::Madgwick{0.1});
  fusion.process_device_event(imu(100'000, {0, 0, 0}));
  const auto updates = drain_of<fe::UpdateImu>();
  // An update for the very first sample shows that the sample clock survives the change of filter;
  // otherwise that sample would only have set it.
  ASSERT_EQ(updates.size(), 1u);
  // Smoothed from the last output towards the new filter's unturned start.
  const float yaw = ar_driver_utils::euler_yxz(updates[0].orientation).yaw;
  // The new filter reports yaw 0, so 18% smoothing leaves 82% of the last output, about 0.39.
  EXPECT_NEAR(yaw, last_yaw * 0.82f, 1e-3f);
}

// 5 s of samples at 1000 Hz: the biases are the means of the newest 100 samples of each list;
// without magnetometer and with too few orientations those biases keep their stored values.
// The bias is the mean of the whole run: a gyroscope that settles from 0.3 to 0.1 degrees per
// second halfway stores 0.2, not the 0.1 of its newest samples.
TEST_F(FusionStateTest, FiveSecondCalibrationStoresTheMeansOfEverySample) {
  CalibrationData stored;
  stored.mag_bias = {0.25f, 0.5f, -0.75f};
  stored.quat_bias = glm::quat(0.9f, 0.1f, 0, 0);
  std::ofstream(dir_.path() / "calibration_data_remote.json") << json::to_json(stored);
  FusionState fusion = make();
  fusion.start_calibration();

  constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
  ::testing::internal::CaptureStdout();
  const std::uint64_t start = clock_->now_unix_ms();
  for (int i = 0; i < 5000; ++i) {
    // The last sample falls exactly 5000 ms after the start and is the one that completes the run.
    // Samples sent after it would put more events behind the ones checked at the end.
    clock_->set(start + static_cast<std::uint64_t>(i) + 1);
    const float x = (i < 2500 ? 0.3f : 0.1f) * kDegree;
    fusion.process_device_event(
        imu(static_cast<std::uint64_t>(i) * 1000, {x, 0.02f, -0.01f}, {0.01f, 0.0f, 0.98f}));
    // 30 orientations are too few to replace the stored quaternion bias.
    if (i < 30) fusion.process_device_event(orientation(glm::quat(0.8f, 0.6f, 0, 0)));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Calibration auto-completing after 5000ms\n");

  const float expected_x = 0.2f * kDegree;
  const CalibrationData& value = fusion.calibration();
  // (2500 * 0.3 + 2500 * 0.1) / 5000 = 0.2 degrees per second, stored in radians. The tolerance is
  // tight enough to notice one sample missing at either end, which would shift the mean by about
  // 3.5e-7.
  EXPECT_NEAR(value.gyro_bias.x, expected_x, 1e-7f);
  EXPECT_NEAR(value.gyro_bias.y, 0.02f, 1e-6f);
  EXPECT_NEAR(value.accel_bias.z, 0.98f, 1e-6f);
  EXPECT_EQ(value.mag_bias, stored.mag_bias);
  EXPECT_EQ(value.quat_bias, stored.quat_bias);

  std::ifstream file(dir_.path() / "calibration_data_remote.json");
  std::stringstream text;
  text << file.rdbuf();
  const auto saved = json::from_json<CalibrationData>(text.str());
  ASSERT_TRUE(saved) << text.str();
  // The saved file must read back as exactly the values in memory.
  EXPECT_EQ(*saved, value);

  const auto events = drain();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), FusionEvent(fe::CalibrationStarted{true}));
  // Counted from the back, because progress and orientation events fill the middle. The run ends
  // with full progress, then the end of the run, then the result.
  EXPECT_EQ(events[events.size() - 2], FusionEvent(fe::CalibrationStarted{false}));
  EXPECT_EQ(events.back(), FusionEvent(fe::Calibrated{true}));
  const auto progress = std::get_if<fe::CalibrationProgress>(&events[events.size() - 3]);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->progress, 1.0f);

  const auto texts = logs_.texts("ar_bridge::fusion_data");
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[texts.size() - 5], "Calibration complete");
  // rfind with position 0 tests for a prefix; the digits of a computed mean are left out of the
  // comparison.
  EXPECT_EQ(texts[texts.size() - 4].rfind("Gyro bias: [", 0), 0u);
  EXPECT_EQ(texts[texts.size() - 2], "Mag bias: [0.25, 0.5, -0.75]");
  // The log prints x, y, z, w, while the glm::quat constructor takes w first, so (0.9, 0.1, 0, 0)
  // appears with 0.9 at the end.
  EXPECT_EQ(texts[texts.size() - 1], "Quat bias: Quat(0.1, 0.0, 0.0, 0.9)");
}

TEST_F(FusionStateTest, ACalibrationFinishesOnlyWithASampleAfterFiveSeconds) {
  FusionState fusion = make();
  fusion.start_calibration();
  clock_->advance(60'000);
  // A minute on the clock alone sends nothing, since the elapsed time is looked at only when a
  // sample is processed.
  EXPECT_EQ(drain(), std::vector<FusionEvent>{fe::CalibrationStarted{true}});
  ::testing::internal::CaptureStdout();
  fusion.process_device_event(imu(0, {0, 0, 0}));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(drain_of<fe::Calibrated>(), std::vector<fe::Calibrated>{{true}});
  // Fewer than 50 samples: nothing changed, but the run completed.
  EXPECT_EQ(fusion.calibration(), CalibrationData{});
}

TEST_F(FusionStateTest, StoppingACalibrationReportsOnlyThatItEnded) {
  FusionState fusion = make();
  fusion.start_calibration();
  fusion.process_device_event(imu(0, {0, 0, 0}));
  fusion.stop_calibration();
  clock_->advance(10'000);
  fusion.process_device_event(imu(1000, {0, 0, 0}));
  const auto events = drain();
  EXPECT_EQ(events.front(), FusionEvent(fe::CalibrationStarted{true}));
  // Progress is 0 because the clock has not moved since the start. The first sample sends no
  // orientation, so the end of the run follows directly at index 2.
  EXPECT_EQ(events[1], FusionEvent(fe::CalibrationProgress{0.0f}));
  EXPECT_EQ(events[2], FusionEvent(fe::CalibrationStarted{false}));
  EXPECT_TRUE(drain_of<fe::Calibrated>().empty());
}

// The reset clears every bias the calibrated answer looks at, so it reports false and the next
// start agrees.
TEST_F(FusionStateTest, ResetCalibrationAndTheNextStartAgree) {
  CalibrationData stored;
  stored.gyro_bias = {0.1f, 0, 0};
  stored.quat_bias = glm::quat(0.9f, 0.1f, 0, 0);
  std::ofstream(dir_.path() / "calibration_data_remote.json") << json::to_json(stored);
  {
    FusionState fusion = make();
    EXPECT_TRUE(fusion.is_calibrated());
    fusion.reset_calibration();
    EXPECT_FALSE(fusion.is_calibrated());
    EXPECT_EQ(drain(), std::vector<FusionEvent>{fe::Calibrated{false}});
  }
  // A new object reads the directory again, so this shows that the reset reached the file and not
  // just memory.
  EXPECT_FALSE(make().is_calibrated());
}

TEST_F(FusionStateTest, FailedSendsOfCalibrationEventsAreLogged) {
  FusionState fusion = make();
  // With the receiver gone, sends fail. Exactly one line is expected, from the start of the
  // calibration; the orientation processed after it adds none.
  receiver_.reset();
  fusion.start_calibration();
  fusion.process_device_event(orientation(glm::quat(1, 0, 0, 0)));
  EXPECT_EQ(logs_.texts("ar_bridge::fusion_data"),
            std::vector<std::string>{"Error sending event: SendError(..)"});
}

TEST(MakeImuFilter, EachTypeGivesItsFilter) {
  using namespace common_kvo::imu_filter;
  // The cast gives null when the factory returns another filter type. The temporary unique_ptr
  // lives until the comparison is done.
  EXPECT_NE(dynamic_cast<PlainFilter*>(make_imu_filter(Plain{}).get()), nullptr);
  EXPECT_NE(dynamic_cast<MadgwickFilter*>(make_imu_filter(Madgwick{0.1}).get()), nullptr);
  EXPECT_NE(dynamic_cast<MahonyFilter*>(make_imu_filter(Mahony{0.5, 0.0}).get()), nullptr);
  EXPECT_NE(dynamic_cast<FusionAhrsFilter*>(make_imu_filter(FusionAhrs{0.5f, 2000, 10, 20}).get()),
            nullptr);
}

}  // namespace
}  // namespace ar_bridge
