// Tracked hands through the loader against the test runtime: a default pair of hands with every
// session, their joints following the runtime's, an inactive hand marked untracked with its
// transforms kept, and a system without hand tracking (asked before any tracker is made) or a
// runtime refusing the trackers leaving them untracked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "logging_testing/log_capture.h"
#include "openxr_binding/error.h"
#include "openxr_binding/hand_tracking.h"
#include "xr_engine.h"

namespace openxr_binding {
namespace {

using testing::XrEngine;
using xr_core::XrState;

// Handed to `XrEngine` as the setup step of every test here.
void add_hands(engine::App& app) {
  app.add_plugins(HandTrackingPlugin{.default_hands = true});
}

template <class C>
std::size_t count(engine::World& world) {
  return world.query<engine::Entity, engine::With<C>>().size();
}

bool running(XrEngine& xr) {
  return xr.frames_until([&] {
    // The resource may be absent, so it is looked up again each frame and a null counts as not
    // running yet.
    const auto* state = xr.app.world().get_resource<XrState>();
    return state && *state == XrState{XrState::Running};
  });
}

// Joint i at (0.1 i, 0, -0.5) in LOCAL, unturned, 1 cm thick.
std::array<float, 26 * 8> scripted_joints() {
  // Each joint takes eight floats: an orientation quaternion with w at index 3, a position at 4 to
  // 6 and a radius at 7. Joint 25 therefore starts at float 200 and lies at x = 2.5.
  std::array<float, 26 * 8> joints{};
  for (int i = 0; i < 26; ++i) {
    float* j = joints.data() + i * 8;
    j[3] = 1;
    j[4] = 0.1f * i;
    j[6] = -0.5f;
    j[7] = 0.01f;
  }
  return joints;
}

// The right hand's bone of each joint.
std::array<engine::Entity, 26> right_bones(engine::World& world) {
  std::array<engine::Entity, 26> bones{};
  for (auto [entity, bone] :
       world.query<engine::Entity, const xr_core::HandBone&, engine::With<DefaultHandBone>,
                   engine::With<xr_core::RightHand>>()) {
    // The bone's enum value is the index, so `bones[i]` matches joint i of the scripted array.
    bones[static_cast<std::size_t>(bone)] = entity;
  }
  return bones;
}

TEST(RuntimeHands, DefaultHandsFollowTheRuntimesJoints) {
  XrEngine xr(R"({"view_width": 64, "view_height": 48})",
              OxrExtensionSet::of({"XR_EXT_hand_tracking"}), add_hands);
  ASSERT_TRUE(running(xr));
  engine::World& world = xr.app.world();
  // Two hands of 26 joints each.
  EXPECT_EQ(count<DefaultHandBone>(world), 52u);
  EXPECT_EQ(count<OxrHandTracker>(world), 2u);

  auto joints = scripted_joints();
  xr.runtime.set_hand_joints(1, joints.data());
  const auto bones = right_bones(world);
  // Reads the transform afresh on each call, so the waits below see the current frame. The bone
  // entity has to be alive still.
  const auto at = [&](int i) { return world.get<engine::Transform>(bones[i])->translation; };
  // Joint 25 is the farthest out, at x = 2.5. Once it has arrived, the other joints are checked
  // without another wait.
  ASSERT_TRUE(xr.frames_until([&] { return std::abs(at(25).x - 2.5f) < 1e-5f; }));
  for (int i = 0; i < 26; ++i) {
    EXPECT_NEAR(at(i).x, 0.1f * i, 1e-5f) << "joint " << i;
    // The script puts the joints at y = 0 in LOCAL, and they are expected at 1.6: LOCAL's origin
    // lies that far above the stage, and the bones are placed relative to the stage.
    EXPECT_NEAR(at(i).y, 1.6f, 1e-5f) << "over the stage";
    EXPECT_EQ(world.get<xr_core::XrHandBoneRadius>(bones[i])->radius, 0.01f);
    EXPECT_EQ(*world.get<xr_core::XrSpaceLocationFlags>(bones[i]),
              (xr_core::XrSpaceLocationFlags{true, true}));
  }

  // A joint whose position is not a number keeps its last one and counts as untracked.
  joints[3 * 8 + 4] = std::numeric_limits<float>::quiet_NaN();
  // All joints move to z = -1, joint 3 included, so a kept position shows: joint 3 has to stay at
  // z = -0.5 although its own z was valid.
  for (int i = 0; i < 26; ++i)
    joints[i * 8 + 6] = -1.0f;
  xr.runtime.set_hand_joints(1, joints.data());
  // Joint 0 has a valid position, so its move to z = -1 tells that the new joints have been
  // applied.
  ASSERT_TRUE(xr.frames_until([&] { return std::abs(at(0).z + 1.0f) < 1e-5f; }));
  EXPECT_NEAR(at(3).x, 0.3f, 1e-5f);
  EXPECT_NEAR(at(3).z, -0.5f, 1e-5f);
  // Only the position flag drops; the orientation was still a valid number and stays tracked.
  EXPECT_EQ(*world.get<xr_core::XrSpaceLocationFlags>(bones[3]),
            (xr_core::XrSpaceLocationFlags{false, true}));

  // An inactive hand: no flags, transforms kept.
  xr.runtime.set_hand_joints(1, nullptr);
  // Joint 0's orientation was tracked until now, so the flag turning false marks the first frame
  // that saw the inactive hand.
  ASSERT_TRUE(xr.frames_until(
      [&] { return !world.get<xr_core::XrSpaceLocationFlags>(bones[0])->orientation_tracked; }));
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(world.get<OxrSpaceLocationFlags>(bones[i])->flags, 0u);
    EXPECT_EQ(*world.get<xr_core::XrSpaceLocationFlags>(bones[i]),
              (xr_core::XrSpaceLocationFlags{}));
  }
  // The last active pose, with z = -1 from the second script, is what the bones keep.
  EXPECT_NEAR(at(25).x, 2.5f, 1e-5f);
  EXPECT_NEAR(at(25).z, -1.0f, 1e-5f);

  // The session's end takes the hands and their trackers.
  world.write_message(engine::AppExit::success());
  ASSERT_TRUE(xr.frames_until([&] { return xr.runtime.destroyed("XrSession") == 1; }));
  EXPECT_EQ(xr.runtime.destroyed("XrHandTrackerEXT"), 2u);
  EXPECT_EQ(count<DefaultHandBone>(world), 0u);
}

TEST(RuntimeHands, ALostSessionTakesItsHandsAndTheNextSessionHasItsOwnPair) {
  // Declared before the engine, so it is already capturing when the engine starts.
  logging::testing::LogCapture log;
  XrEngine xr(R"({"view_width": 64, "view_height": 48})",
              OxrExtensionSet::of({"XR_EXT_hand_tracking"}), add_hands);
  ASSERT_TRUE(running(xr));
  ASSERT_EQ(xr.runtime.apply_step(R"({"session_state": "LOSS_PENDING"})"), 0);
  engine::World& world = xr.app.world();
  // A second `xrBeginSession` alone isn't enough to wait for, since the new trackers are checked
  // below as well.
  ASSERT_TRUE(xr.frames_until([&] {
    return xr.runtime.call_count("xrBeginSession") == 2 && count<OxrHandTracker>(world) == 2;
  }));
  // Two destroyed trackers are the first session's pair; the second pair is the one still counted
  // below.
  EXPECT_EQ(xr.runtime.destroyed("XrHandTrackerEXT"), 2u);
  EXPECT_EQ(count<DefaultHandTracker>(world), 2u);
  // Hands left over from the lost session would make this 104.
  EXPECT_EQ(count<DefaultHandBone>(world), 52u);
  EXPECT_EQ(count<OxrHandTracker>(world), 2u);
  EXPECT_THAT(log.texts("openxr_binding"),
              ::testing::Not(::testing::Contains(::testing::StartsWith("error while destroying"))));
}

struct Refusal {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string scenario;
  bool extension;
  std::string line;
  // Signed, to match what `std::ranges::count` returns.
  std::ptrdiff_t times_logged;
  std::uint64_t creates;  // xrCreateHandTrackerEXT calls
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

class RuntimeHandsRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(RuntimeHandsRefused, LeaveTheHandsUntrackedAndTheSessionRunning) {
  const Refusal& refusal = GetParam();
  logging::testing::LogCapture log;
  XrEngine xr(refusal.scenario.c_str(),
              refusal.extension ? OxrExtensionSet::of({"XR_EXT_hand_tracking"}) : OxrExtensionSet{},
              add_hands);
  ASSERT_TRUE(running(xr));
  engine::World& world = xr.app.world();
  // Counts lines equal to the whole text, so a line with anything added wouldn't be counted.
  EXPECT_EQ(std::ranges::count(log.texts("openxr_binding"), refusal.line), refusal.times_logged);
  EXPECT_EQ(xr.runtime.call_count("xrCreateHandTrackerEXT"), refusal.creates);
  // The hands and their tracker entities exist all the same; only the `OxrHandTracker` component
  // is missing, and without it no joints are located.
  EXPECT_EQ(count<DefaultHandBone>(world), 52u);
  EXPECT_EQ(count<DefaultHandTracker>(world), 2u);
  EXPECT_EQ(count<OxrHandTracker>(world), 0u);
  EXPECT_EQ(xr.runtime.call_count("xrLocateHandJointsEXT"), 0u);
  // Five more ended frames, counted from here, show that the session keeps running after the
  // refusal.
  const std::uint64_t ended = xr.runtime.call_count("xrEndFrame");
  ASSERT_TRUE(xr.frames_until([&] { return xr.runtime.call_count("xrEndFrame") >= ended + 5; }));
}

// Both creations refused by a runtime whose system says it tracks hands.
std::string refused_creations() {
  // Doubled braces are literal ones to fmt, and `{0}` puts the same result code in both entries.
  // One entry covers each hand's creation.
  return fmt::format(R"({{"view_width": 64, "view_height": 48, "forced_results": [
      {{"function": "xrCreateHandTrackerEXT", "nth": 1, "result": {0}}},
      {{"function": "xrCreateHandTrackerEXT", "nth": 2, "result": {0}}}]}})",
                     static_cast<int>(XR_ERROR_FEATURE_UNSUPPORTED));
}

// The causes differ in where the attempt stops. A system without hand tracking is logged once for
// both hands and creates nothing; a refused creation is tried and logged once per hand; a missing
// extension is logged per hand with no creation tried.
INSTANTIATE_TEST_SUITE_P(
    Causes, RuntimeHandsRefused,
    ::testing::Values(Refusal{"SystemWithoutHandTracking",
                              R"({"view_width": 64, "view_height": 48, "hand_tracking": false})",
                              true, "The system does not support hand tracking; no hand trackers",
                              1, 0},
                      Refusal{"CreationRefused", refused_creations(), true,
                              "Error while creating Handtracker: " +
                                  xr_result_description(XR_ERROR_FEATURE_UNSUPPORTED),
                              2, 2},
                      Refusal{"NoExtension", R"({"view_width": 64, "view_height": 48})", false,
                              "Handtracking Extension not loaded, Unable to create Handtracker!", 2,
                              0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace openxr_binding
