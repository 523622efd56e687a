// A location written into an entity's transform and flags: only valid, finite halves are
// written, and a half that is not finite counts as untracked.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "openxr_binding/spaces.h"

namespace openxr_binding {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr XrSpaceLocationFlags kAll =
    XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
    XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;

const glm::vec3 kLastTranslation{9, 8, 7};
const glm::quat kLastRotation = glm::normalize(glm::quat(0.5f, 0.5f, 0.5f, 0.5f));

struct LocationCase {
  const char* name;
  XrSpaceLocationFlags flags;
  XrPosef pose;
  glm::vec3 translation;
  glm::quat rotation;
  XrSpaceLocationFlags raw;
  bool position_tracked;
  bool orientation_tracked;
};

const XrPosef kTurned{{0, 0.6f, 0, 0.8f}, {1, 2, 3}};
const glm::quat kTurnedQuat(0.8f, 0, 0.6f, 0);

const LocationCase kLocations[] = {
    {"all valid and tracked", kAll, kTurned, {1, 2, 3}, kTurnedQuat, kAll, true, true},
    {"position valid, not tracked",
     XR_SPACE_LOCATION_POSITION_VALID_BIT,
     kTurned,
     {1, 2, 3},
     kLastRotation,
     XR_SPACE_LOCATION_POSITION_VALID_BIT,
     false,
     false},
    {"orientation only",
     XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT, kTurned,
     kLastTranslation, kTurnedQuat,
     XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT, false,
     true},
    {"tracked bit without valid", XR_SPACE_LOCATION_POSITION_TRACKED_BIT, kTurned, kLastTranslation,
     kLastRotation, XR_SPACE_LOCATION_POSITION_TRACKED_BIT, false, false},
    {"zero quaternion is the identity",
     kAll,
     {{0, 0, 0, 0}, {1, 2, 3}},
     {1, 2, 3},
     glm::quat(1, 0, 0, 0),
     kAll,
     true,
     true},
    {"not finite position",
     kAll,
     {{0, 0.6f, 0, 0.8f}, {kNan, 2, 3}},
     kLastTranslation,
     kTurnedQuat,
     XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT,
     false,
     true},
    {"not finite orientation",
     kAll,
     {{0, kInf, 0, 0.8f}, {1, 2, 3}},
     {1, 2, 3},
     kLastRotation,
     XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT,
     true,
     false},
    {"nothing finite",
     kAll,
     {{kNan, kNan, kNan, kNan}, {kNan, kInf, -kInf}},
     kLastTranslation,
     kLastRotation,
     0,
     false,
     false},
};

TEST(SpaceLocation, WritesOnlyValidFiniteHalves) {
  for (const LocationCase& c : kLocations) {
    SCOPED_TRACE(c.name);
    engine::Transform transform{kLastTranslation, kLastRotation, glm::vec3(2)};
    OxrSpaceLocationFlags raw{0xFF00};
    xr_core::XrSpaceLocationFlags flags{true, true};
    XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
    location.locationFlags = c.flags;
    location.pose = c.pose;
    write_space_location(location, transform, raw, flags);
    EXPECT_EQ(transform.translation, c.translation);
    EXPECT_NEAR(std::abs(glm::dot(transform.rotation, c.rotation)), 1.0f, 1e-6f);
    EXPECT_EQ(transform.scale, glm::vec3(2)) << "the scale is never written";
    EXPECT_EQ(raw.flags, c.raw);
    EXPECT_EQ(flags, (xr_core::XrSpaceLocationFlags{c.position_tracked, c.orientation_tracked}));
  }
}

TEST(SpaceLocation, KeepsANearlyUnitQuaternionAndNormalisesOthers) {
  engine::Transform transform;
  OxrSpaceLocationFlags raw;
  xr_core::XrSpaceLocationFlags flags;
  XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
  location.locationFlags = kAll;
  location.pose = {{0, 0, 0, 1.00005f}, {0, 0, 0}};
  write_space_location(location, transform, raw, flags);
  EXPECT_EQ(transform.rotation.w, 1.00005f) << "within 2e-4 of unit length: stored as given";
  location.pose = {{0, 0, 0, 2}, {0, 0, 0}};
  write_space_location(location, transform, raw, flags);
  EXPECT_EQ(transform.rotation, glm::quat(1, 0, 0, 0));
}

struct VelocityCase {
  const char* name;
  XrSpaceVelocityFlags flags;
  XrVector3f linear;
  XrVector3f angular;
  glm::vec3 expected_linear;
  glm::vec3 expected_angular;
  XrSpaceVelocityFlags raw;
  xr_core::XrSpaceVelocityFlags valid;
};

constexpr XrSpaceVelocityFlags kBoth =
    XR_SPACE_VELOCITY_LINEAR_VALID_BIT | XR_SPACE_VELOCITY_ANGULAR_VALID_BIT;
const glm::vec3 kLastLinear{5, 5, 5};
const glm::vec3 kLastAngular{6, 6, 6};

const VelocityCase kVelocities[] = {
    {"both", kBoth, {1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {4, 5, 6}, kBoth, {true, true}},
    {"linear only",
     XR_SPACE_VELOCITY_LINEAR_VALID_BIT,
     {1, 2, 3},
     {4, 5, 6},
     {1, 2, 3},
     kLastAngular,
     XR_SPACE_VELOCITY_LINEAR_VALID_BIT,
     {true, false}},
    {"neither", 0, {1, 2, 3}, {4, 5, 6}, kLastLinear, kLastAngular, 0, {false, false}},
    {"not finite linear",
     kBoth,
     {kNan, 2, 3},
     {4, 5, 6},
     kLastLinear,
     {4, 5, 6},
     XR_SPACE_VELOCITY_ANGULAR_VALID_BIT,
     {false, true}},
};

TEST(SpaceVelocity, WritesOnlyValidFiniteParts) {
  for (const VelocityCase& c : kVelocities) {
    SCOPED_TRACE(c.name);
    xr_core::XrVelocity velocity{kLastLinear, kLastAngular};
    OxrSpaceVelocityFlags raw{0xF0};
    xr_core::XrSpaceVelocityFlags valid{true, true};
    XrSpaceVelocity located{XR_TYPE_SPACE_VELOCITY};
    located.velocityFlags = c.flags;
    located.linearVelocity = c.linear;
    located.angularVelocity = c.angular;
    write_space_velocity(located, velocity, raw, valid);
    EXPECT_EQ(velocity.linear_velocity, c.expected_linear);
    EXPECT_EQ(velocity.angular_velocity, c.expected_angular);
    EXPECT_EQ(raw.flags, c.raw);
    EXPECT_EQ(valid, c.valid);
  }
}

}  // namespace
}  // namespace openxr_binding
