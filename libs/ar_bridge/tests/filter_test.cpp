#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>

#include <glm/gtx/string_cast.hpp>

#include "ar_bridge/imu_filter.h"
#include "ar_driver_utils/euler_yxz.h"

namespace ar_bridge {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const glm::vec3 kLevel(0, 0, 1);  // the accelerometer of a level IMU at rest
const glm::quat kIdentity(1, 0, 0, 0);

struct FilterCase {
  std::string name;
  std::function<std::unique_ptr<ImuFilter>()> make;
};

std::string case_name(const testing::TestParamInfo<FilterCase>& info) {
  return info.param.name;
}
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

const FilterCase kPlain{"Plain", [] { return std::make_unique<PlainFilter>(); }};
const FilterCase kMadgwick{"Madgwick", [] { return std::make_unique<MadgwickFilter>(0.1); }};
const FilterCase kMahony{"Mahony", [] { return std::make_unique<MahonyFilter>(0.5, 0.0); }};
const FilterCase kFusion{"FusionAhrs", [] {
                           return std::make_unique<FusionAhrsFilter>(
                               common_kvo::imu_filter::FusionAhrs{0.5f, 2000.0f, 10.0f, 20.0f});
                         }};

// Runs `seconds` of samples at `rate_hz` with a constant gyroscope and accelerometer.
std::optional<glm::quat> run(ImuFilter& filter, const glm::vec3& gyroscope,
                             const glm::vec3& accelerometer, float seconds, float rate_hz = 1000,
                             const std::optional<glm::vec3>& magnetometer = std::nullopt) {
  std::optional<glm::quat> last;
  const int samples = static_cast<int>(seconds * rate_hz + 0.5f);
  for (int i = 0; i < samples; ++i) {
    if (auto q = filter.update(gyroscope, accelerometer, magnetometer, 1.0f / rate_hz)) last = q;
  }
  return last;
}

// The angle between the engine's up (Y) turned by q and the true up.
float tilt_degrees(const glm::quat& q) {
  const glm::vec3 up = q * glm::vec3(0, 1, 0);
  return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 180.0f / kPi;
}

// The angle of the rotation that takes a to b.
float angle_between_degrees(const glm::quat& a, const glm::quat& b) {
  return 2 * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))) * 180.0f / kPi;
}

class AttitudeFilterTest : public testing::TestWithParam<FilterCase> {};

// Knocked 30 degrees off level by the gyroscope, a still IMU returns to level.
TEST_P(AttitudeFilterTest, StationaryImuConvergesToLevel) {
  auto filter = GetParam().make();
  run(*filter, {0, 0, 0}, kLevel, 4.0f, 100);  // past the start-up ramp of FusionAhrs
  const auto knocked = run(*filter, {30.0f * kPi / 180.0f / 0.5f, 0, 0}, kLevel, 0.5f, 100);
  ASSERT_TRUE(knocked);
  EXPECT_GT(tilt_degrees(*knocked), 10.0f);
  const auto settled = run(*filter, {0.002f, -0.001f, 0}, kLevel, 30.0f, 100);
  ASSERT_TRUE(settled);
  EXPECT_LT(tilt_degrees(*settled), 1.0f);
}

// A still IMU tilted 20 degrees about its x axis settles at the tilt its accelerometer shows.
TEST_P(AttitudeFilterTest, StationaryImuSettlesAtTheMeasuredTilt) {
  auto filter = GetParam().make();
  const float tilt = 20.0f * kPi / 180.0f;
  const auto settled = run(*filter, {0, 0, 0}, {0, std::sin(tilt), std::cos(tilt)}, 40.0f, 100);
  ASSERT_TRUE(settled);
  EXPECT_NEAR(tilt_degrees(*settled), 20.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Filters, AttitudeFilterTest, testing::Values(kMadgwick, kMahony, kFusion),
                         case_name);

struct TurnCase {
  FilterCase filter;
  glm::vec3 gyroscope;  // radians per second, sensor axes
  glm::vec3 axis;       // the engine's axis the orientation turns about
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.filter.name;
}

class ConstantTurnTest : public testing::TestWithParam<TurnCase> {};

// Turning at 0.5 rad/s for 4 s at 1000 Hz ends 2 rad from where the turn began.
TEST_P(ConstantTurnTest, IntegratesToTheTurnedAngle) {
  const TurnCase& c = GetParam();
  auto filter = c.filter.make();
  const auto before = run(*filter, {0, 0, 0}, kLevel, 3.5f);
  ASSERT_TRUE(before);
  const auto after = run(*filter, c.gyroscope, kLevel, 4.0f);
  ASSERT_TRUE(after);
  const glm::quat expected = *before * glm::angleAxis(2.0f, c.axis);
  EXPECT_LT(angle_between_degrees(*after, expected), 0.05f)
      << "yaw " << ar_driver_utils::euler_yxz(*after).yaw << " pitch "
      << ar_driver_utils::euler_yxz(*after).pitch;
}

std::string turn_name(const testing::TestParamInfo<TurnCase>& info) {
  const glm::vec3& g = info.param.gyroscope;
  return info.param.filter.name + (g.x != 0 ? "_X" : g.y != 0 ? "_Y" : "_Z");
}

INSTANTIATE_TEST_SUITE_P(Filters, ConstantTurnTest,
                         testing::Values(TurnCase{kPlain, {0, 0, 0.5f}, {0, 1, 0}},
                                         TurnCase{kPlain, {0.5f, 0, 0}, {-1, 0, 0}},
                                         TurnCase{kPlain, {0, 0.5f, 0}, {0, 0, 1}},
                                         TurnCase{kMadgwick, {0, 0, 0.5f}, {0, 1, 0}},
                                         TurnCase{kMahony, {0, 0, 0.5f}, {0, 1, 0}},
                                         TurnCase{kFusion, {0, 0, 0.5f}, {0, 1, 0}}),
                         turn_name);

// A magnetometer pointing 40 degrees east of the sensor's x axis turns the heading to match.
TEST(MagnetometerHeading, MadgwickAndMahonySettleOnTheMeasuredHeading) {
  const float heading = 40.0f * kPi / 180.0f;
  // The earth's field (north, with a downward dip) seen by a sensor turned `heading` about up.
  const glm::vec3 north{0.4f * std::cos(heading), -0.4f * std::sin(heading), -0.3f};
  for (const FilterCase& c : {kMadgwick, kMahony}) {
    auto filter = c.make();
    const auto settled = run(*filter, {0, 0, 0}, kLevel, 60.0f, 100, north);
    ASSERT_TRUE(settled) << c.name;
    EXPECT_NEAR(ar_driver_utils::euler_yxz(*settled).yaw, heading, 0.01f) << c.name;
    EXPECT_LT(tilt_degrees(*settled), 0.5f) << c.name;
  }
}

TEST(PlainFilter, IgnoresAccelerometerAndNonPositiveTimeSteps) {
  PlainFilter filter;
  const glm::vec3 gyro{0.3f, -0.2f, 0.1f};
  const auto first = filter.update(gyro, {5, 5, 5}, std::nullopt, 0.01f);
  ASSERT_TRUE(first);
  EXPECT_EQ(filter.update(gyro, {0, 0, 0}, glm::vec3{1, 2, 3}, 0.0f), first);
  EXPECT_EQ(filter.update(gyro, kLevel, std::nullopt, -1.0f), first);
  PlainFilter other;
  EXPECT_EQ(other.update(gyro, {0, 0, 0}, std::nullopt, 0.01f), first);
}

TEST(PlainFilter, NotANumberGivesNothingAndKeepsTheOrientation) {
  PlainFilter filter;
  const auto turned = filter.update({0, 0, 1}, kLevel, std::nullopt, 0.05f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(filter.update({nan, 0, 0}, kLevel, std::nullopt, 0.01f), std::nullopt);
  EXPECT_EQ(filter.update({0, 0, 0}, kLevel, std::nullopt, 0.01f), turned);
  filter.reset();
  EXPECT_EQ(filter.update({0, 0, 0}, kLevel, std::nullopt, 0.01f), kIdentity);
}

TEST(AhrsFilters, ZeroLengthAccelerometerOrMagnetometerGivesNothing) {
  for (const FilterCase& c : {kMadgwick, kMahony}) {
    auto filter = c.make();
    EXPECT_EQ(filter->update({0.1f, 0, 0}, {0, 0, 0}, std::nullopt, 0.01f), std::nullopt) << c.name;
    EXPECT_EQ(filter->update({0.1f, 0, 0}, kLevel, glm::vec3{0, 0, 0}, 0.01f), std::nullopt)
        << c.name;
    EXPECT_TRUE(filter->update({0.1f, 0, 0}, kLevel, glm::vec3{1, 0, 0}, 0.01f)) << c.name;
  }
}

// A sample that is not a number gives the identity (FusionAhrs: the identity turned 180 degrees
// about X), and the filter starts afresh instead of staying broken. (Madgwick and Mahony keep
// their sample period.)
TEST(AhrsFilters, NotANumberGivesTheIdentityAndTheFilterRecovers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    FilterCase filter;
    glm::quat on_nan;
  } cases[] = {{kMadgwick, kIdentity}, {kMahony, kIdentity}, {kFusion, glm::quat(0, 1, 0, 0)}};
  for (const auto& c : cases) {
    auto filter = c.filter.make();
    run(*filter, {0, 0, 0.5f}, kLevel, 1.0f);
    EXPECT_EQ(filter->update({nan, 0, 0}, kLevel, std::nullopt, 0.001f), c.on_nan) << c.filter.name;
    const auto fresh = c.filter.make()->update({0, 0, 0.5f}, kLevel, std::nullopt, 0.001f);
    EXPECT_EQ(filter->update({0, 0, 0.5f}, kLevel, std::nullopt, 0.001f), fresh) << c.filter.name;
  }
}

// The first time step in (0, 0.1) s becomes the sample period of Madgwick and Mahony; later steps
// do not change it, and a reset forgets it.
TEST(AhrsFilters, FirstUsableTimeStepIsTheSamplePeriod) {
  for (const FilterCase& c : {kMadgwick, kMahony}) {
    auto filter = c.make();
    std::optional<glm::quat> q;
    for (float dt : {0.002f, 0.05f, 0.09f, 0.0f, 0.5f})
      q = filter->update({0, 0, 1}, kLevel, {}, dt);
    ASSERT_TRUE(q) << c.name;
    EXPECT_NEAR(ar_driver_utils::euler_yxz(*q).yaw, 5 * 0.002f, 1e-5f) << c.name;

    filter->reset();
    for (float dt : {0.5f, 0.004f, 0.004f})
      q = filter->update({0, 0, 1}, kLevel, {}, dt);
    // Started on a step outside (0, 0.1) s: the period is 0.01 s until the next reset.
    EXPECT_NEAR(ar_driver_utils::euler_yxz(*q).yaw, 3 * 0.01f, 1e-5f) << c.name;
  }
}

TEST(FusionAhrsFilter, AnyTimeStepOutsideTheUsableRangeCountsAsTenMilliseconds) {
  FusionAhrsFilter a(common_kvo::imu_filter::FusionAhrs{0.5f, 2000.0f, 10.0f, 20.0f});
  FusionAhrsFilter b(common_kvo::imu_filter::FusionAhrs{0.5f, 2000.0f, 10.0f, 20.0f});
  for (int i = 0; i < 400; ++i) {
    const auto qa = a.update({0, 0, 1}, kLevel, std::nullopt, i % 2 ? 0.0f : 0.25f);
    const auto qb = b.update({0, 0, 1}, kLevel, std::nullopt, 0.01f);
    ASSERT_EQ(qa, qb);
  }
}

}  // namespace
}  // namespace ar_bridge

namespace ar_bridge {
namespace {

// Fusion ignores an accelerometer that disagrees by more than the rejection angle, takes it back
// after the recovery period of rejected samples, and starts its gain ramp again when the
// gyroscope leaves its range.
TEST(FusionAhrs, RejectsRecoversAndRestartsOnGyroscopeOverrange) {
  ahrs::Fusion fusion({.convention = ahrs::EarthConvention::Nwu,
                       .gain = 0.5f,
                       .gyroscope_range = 500.0f,
                       .acceleration_rejection = 10.0f,
                       .magnetic_rejection = 10.0f,
                       .recovery_trigger_period = 100});
  const glm::vec3 still(0.0f);
  for (int i = 0; i < 400; ++i)
    fusion.update_no_magnetometer(still, kLevel, 0.01f);
  EXPECT_FALSE(fusion.initialising());
  EXPECT_FALSE(fusion.accelerometer_ignored());

  const float tilt = 30.0f * std::numbers::pi_v<float> / 180.0f;
  const glm::vec3 tilted(0, std::sin(tilt), std::cos(tilt));
  int ignored = 0;
  while (ignored < 1000) {
    fusion.update_no_magnetometer(still, tilted, 0.01f);
    if (!fusion.accelerometer_ignored()) break;
    ++ignored;
  }
  EXPECT_EQ(ignored, 100);  // one more rejected sample than the recovery period allows
  for (int i = 0; i < 2000; ++i)
    fusion.update_no_magnetometer(still, tilted, 0.01f);
  EXPECT_FALSE(fusion.accelerometer_ignored());

  fusion.update_no_magnetometer({0, 0, 495.0f}, tilted, 0.01f);
  EXPECT_TRUE(fusion.initialising());
}

}  // namespace
}  // namespace ar_bridge
