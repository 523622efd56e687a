// The components space and hand entities bring, and the spawning of hand trackers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine_scene/transform.h"
#include "engine_scene/visibility.h"
#include "logging_testing/log_capture.h"
#include "xr_core/hands.h"
#include "xr_core/session_plugin.h"
#include "xr_core/spaces.h"

namespace xr_core {
namespace {

using engine::App;
using engine::Entity;
using engine::Transform;

// The plugin is added for each test anew, so component registrations, the tracking root and the
// resources start fresh.
class XrTypes : public ::testing::Test {
 protected:
  XrTypes() { app.add_plugins(XrSessionPlugin{}); }
  engine::World& world() { return app.world(); }
  // Counts the entities that match the given terms; parentheses are needed around a call with
  // several terms inside a test macro, because of the comma.
  template <class... Terms>
  std::size_t count() {
    return world().query<Entity, Terms...>().size();
  }
  App app;
};

// The raw handle 42 must come back unchanged, while the rest of the components come from the
// registration with their default values.
TEST_F(XrTypes, ASpaceAloneBringsFlagsIdentityVisibilityAndTracker) {
  const Entity space = world().spawn(XrSpace::from_raw(42));
  EXPECT_EQ(*world().get<XrSpaceLocationFlags>(space), XrSpaceLocationFlags{});
  EXPECT_EQ(*world().get<Transform>(space), Transform{});
  EXPECT_EQ(*world().get<engine::Visibility>(space), engine::Visibility::inherited);
  EXPECT_TRUE(world().has<XrTracker>(space));
  EXPECT_EQ(world().get<XrSpace>(space)->as_raw(), 42u);
}

// A registered default only fills a gap: a Transform passed to spawn must not be reset to the
// identity.
TEST_F(XrTypes, AGivenTransformIsKept) {
  const Entity space = world().spawn(XrSpace{1}, Transform::from_xyz(1, 2, 3));
  EXPECT_EQ(world().get<Transform>(space)->translation, glm::vec3(1, 2, 3));
}

// The velocity must not drag in the space components, or an entity would become a tracker merely
// by being given a velocity.
TEST_F(XrTypes, AVelocityAloneBringsOnlyItsFlags) {
  const Entity moving = world().spawn(XrVelocity{});
  EXPECT_EQ(*world().get<XrSpaceVelocityFlags>(moving), XrSpaceVelocityFlags{});
  EXPECT_FALSE(world().has<XrSpace>(moving));
  EXPECT_FALSE(world().has<Transform>(moving));
  EXPECT_FALSE(world().has<XrTracker>(moving));
}

TEST_F(XrTypes, AHandBoneBringsFlagsRadiusIdentityVisibilityAndTracker) {
  const Entity bone = world().spawn(HandBone::IndexTip);
  EXPECT_EQ(*world().get<XrSpaceLocationFlags>(bone), XrSpaceLocationFlags{});
  EXPECT_EQ(world().get<XrHandBoneRadius>(bone)->radius, 0.0f);
  EXPECT_EQ(*world().get<Transform>(bone), Transform{});
  EXPECT_EQ(*world().get<engine::Visibility>(bone), engine::Visibility::inherited);
  EXPECT_TRUE(world().has<XrTracker>(bone));
  const Entity placed = world().spawn(HandBone::Wrist, Transform::from_xyz(0, 1, 0));
  EXPECT_EQ(world().get<Transform>(placed)->translation, glm::vec3(0, 1, 0));
  // Pins two enumerator values, because the value of a bone doubles as its index in the joint
  // array.
  EXPECT_EQ(static_cast<int>(HandBone::LittleTip), 25);
  EXPECT_EQ(static_cast<int>(HandBone::ThumbTip), 5);
}

// An empty marker passed as an extra component, to see that it arrives on the tracker.
struct DefaultHand {};

// Spawns one entity per bone and stores it at the bone's own value. This relies on the enumerators
// running from 0 to hand_bone_count - 1 without gaps.
XrHandBoneEntities bones_of(engine::World& world) {
  XrHandBoneEntities bones;
  for (std::size_t i = 0; i < hand_bone_count; ++i)
    bones.bones[i] = world.spawn(static_cast<HandBone>(i));
  return bones;
}

struct ExecutorLog {
  std::vector<std::string> seen;
};

// Notes what the world looks like during the call: which side was asked for, whether the tracker
// already carries its HandSide, and whether the executor resource is still in the world.
void inspecting_executor(engine::World& world, Entity tracker, HandSide side) {
  world.init_resource<ExecutorLog>().seen.push_back(
      std::string(side == HandSide::Left ? "left" : "right") +
      (world.has<HandSide>(tracker) ? " with side" : " without side") +
      (world.has_resource<SpawnHandTrackerCommandExecutor>() ? " registered" : " taken"));
}
// Removes the tracker while its command is still under way, so the steps after the call find no
// entity.
void despawning_executor(engine::World& world, Entity tracker, HandSide) {
  world.despawn(tracker);
}
void other_executor(engine::World&, Entity, HandSide) {}
// Registers another executor from inside the call, while the running one is taken out of the
// world.
void replacing_executor(engine::World& world, Entity, HandSide) {
  world.insert_resource(SpawnHandTrackerCommandExecutor(other_executor));
}

// The warning is given per command, not once per program: two commands, two records. Nothing may
// be left behind, not even a tracker without its executor.
TEST_F(XrTypes, WithoutAnExecutorEachCommandWarnsAndSpawnsNothing) {
  logging::testing::LogCapture log;
  const XrHandBoneEntities bones = bones_of(world());
  SpawnHandTracker::with(bones, HandSide::Left, DefaultHand{}).apply(world());
  SpawnHandTracker::with(bones, HandSide::Right, DefaultHand{}).apply(world());
  EXPECT_EQ(log.texts("xr_core::hands"),
            (std::vector<std::string>(
                2, "no SpawnHandTracker executor defined, skipping handtracker creation")));
  EXPECT_EQ(count<engine::With<XrHandBoneEntities>>(), 0u);
}

// The order is visible in the log: the executor runs first and finds no HandSide yet, then the
// side and the extra components are added.
TEST_F(XrTypes, ATrackerGetsItsJointsSideAndComponentsAfterTheExecutor) {
  world().insert_resource(SpawnHandTrackerCommandExecutor(inspecting_executor));
  const XrHandBoneEntities bones = bones_of(world());
  SpawnHandTracker::with(bones, HandSide::Right, DefaultHand{}).apply(world());
  auto& trackers = world().query<Entity, const XrHandBoneEntities&>();
  ASSERT_EQ(trackers.size(), 1u);
  for (auto [tracker, joints] : trackers) {
    EXPECT_EQ(joints, bones);
    EXPECT_TRUE(world().has<XrTracker>(tracker));
    EXPECT_TRUE(world().has<RightHand>(tracker));
    EXPECT_FALSE(world().has<LeftHand>(tracker));
    EXPECT_EQ(*world().get<HandSide>(tracker), HandSide::Right);
    EXPECT_TRUE(world().has<DefaultHand>(tracker));
    // The tracker has no children when XrTracker is added, so it is put under the tracking root.
    EXPECT_EQ(world().get<engine::Parent>(tracker)->get(),
              world().resource<TrackingRootRes>().entity);
  }
  // "taken" shows that the executor is out of the world during its own call; the next check shows
  // that it is back afterwards.
  EXPECT_EQ(world().resource<ExecutorLog>().seen,
            (std::vector<std::string>{"right without side taken"}));
  EXPECT_EQ(world().resource<SpawnHandTrackerCommandExecutor>().execute, &inspecting_executor);
}

// The command must cope with a tracker that is gone when the executor returns, and must still put
// the executor back.
TEST_F(XrTypes, ADespawnedTrackerIsNoErrorAndTheExecutorStays) {
  world().insert_resource(SpawnHandTrackerCommandExecutor(despawning_executor));
  const XrHandBoneEntities bones = bones_of(world());
  SpawnHandTracker::with(bones, HandSide::Left).apply(world());
  EXPECT_EQ(count<engine::With<XrHandBoneEntities>>(), 0u);
  // Swaps only the function inside the registered resource. This works only if the resource
  // survived the first command, and the second command then spawns its tracker as usual.
  world().resource_mut<SpawnHandTrackerCommandExecutor>().execute = inspecting_executor;
  SpawnHandTracker::with(bones, HandSide::Left).apply(world());
  EXPECT_EQ(count<engine::With<XrHandBoneEntities>>(), 1u);
}

// Putting the executor back overwrites whatever was registered meanwhile, so replacing_executor
// wins over the other_executor it inserted itself.
TEST_F(XrTypes, AnExecutorReplacedDuringItsCallIsRegisteredAgain) {
  world().insert_resource(SpawnHandTrackerCommandExecutor(replacing_executor));
  SpawnHandTracker::with(bones_of(world()), HandSide::Left).apply(world());
  EXPECT_EQ(world().resource<SpawnHandTrackerCommandExecutor>().execute, &replacing_executor);
}

// Inside a system the spawn is only queued, since it needs the whole world; it has taken effect by
// the end of the frame.
TEST_F(XrTypes, CommandsQueueTheSpawnForTheirApplication) {
  world().insert_resource(SpawnHandTrackerCommandExecutor(other_executor));
  const XrHandBoneEntities bones = bones_of(world());
  app.add_systems(
      engine::Update,
      engine::named("spawn hands", [bones](engine::Commands commands, engine::Local<bool> done) {
        // Queues the pair in the first frame only; without this, each further update would add two
        // more trackers.
        if (*done) return;
        *done = true;
        spawn_hand_tracker(commands, SpawnHandTracker::with(bones, HandSide::Left, DefaultHand{}));
        spawn_hand_tracker(commands, SpawnHandTracker::with(bones, HandSide::Right, DefaultHand{}));
      }));
  app.update();
  // One tracker per side shows that two commands queued by the same system do not overwrite each
  // other.
  EXPECT_EQ((count<engine::With<LeftHand>, engine::With<XrHandBoneEntities>>()), 1u);
  EXPECT_EQ((count<engine::With<RightHand>, engine::With<XrHandBoneEntities>>()), 1u);
}

}  // namespace
}  // namespace xr_core
