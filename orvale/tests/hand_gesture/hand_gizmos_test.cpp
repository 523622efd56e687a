// The tracked hands drawn as gizmos in a headless scene: the eye at (0, 0, 5), the backdrop 60
// ahead, no panel (the landmarks stand 2.92 from the eye), a 640 x 480 camera image.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_gesture/scripted_hands.h"
#include "persistent_resources/load_or_reset.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hand_tracking/hand_gizmos.h"
#include "plugins/hand_tracking/passthrough_hand_tracking_plugin.h"

namespace orvale::plugins::hand_tracking {
namespace {

using plugins::hand_gesture::testing::open_hand;
using plugins::hand_gesture::testing::shifted;
using plugins::hand_gesture::testing::without;

// Runs the hand tracking plugin in a small scene and judges it by the gizmo lines it leaves
// behind. The constructor sets up settings, camera and backdrop; drawn then writes hands straight
// into the tracking resource, updates once and returns that frame's lines. No detector channels
// are inserted, so nothing replaces the hands a test has written. The lines come bones first and
// joint spheres after them, which lets the tests find a sphere by its index and work back to its
// radius.
class HandGizmos : public ::testing::Test {
 protected:
  HandGizmos() {
    engine::Window window;
    window.resolution = {1280, 720, 1.0f};
    app.add_plugins(engine::ScenePlugins{window});
    // Both settings live in the test's temporary folder, so a user's own files play no part.
    app.insert_resource(persistent_resources::load_persistent_or_reset(
        dir_.path(), "hand_tracking_settings", persistent_resources::HandTrackingSettings{}));
    app.insert_resource(persistent_resources::load_persistent_or_reset(
        dir_.path(), "app_settings", persistent_resources::AppSettings{}));
    app.init_resource<data::AppState>();
    app.add_plugins(PassthroughHandTrackingPlugin{});
    const engine::Entity camera =
        app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                          engine::Transform::from_xyz(0, 0, 5).looking_at({0, 0, 0}, {0, 1, 0}));
    app.world().resource_mut<data::AppState>().camera = camera;
    background = app.world().spawn(passthrough::PassthroughBackground{},
                                   engine::Transform::from_xyz(0, 0, -55));
    app.update();
  }
  // The lines drawn in a frame with these hands.
  std::vector<engine::GizmoLine> drawn(std::vector<hand_detection::HandDetection> hands) {
    auto& tracked = app.world().resource_mut<PassthroughHandTrackingResource>();
    tracked.hands = std::move(hands);
    tracked.frame_width = 640;
    tracked.frame_height = 480;
    app.update();
    // Copied out, so the result does not depend on what a later update does to the Gizmos
    // resource.
    const auto lines = app.world().resource<engine::Gizmos>().lines();
    return {lines.begin(), lines.end()};
  }
  // Counts the lines by drawing one sphere instead of fixing a number. The resolution of 32 has to
  // match the plugin's joints or the totals below would be off; the radius has no effect on the
  // count.
  static std::size_t sphere_lines() {
    engine::Gizmos one;
    one.sphere({0, 0, 0}, 1, engine::kWhite, 32);
    return one.lines().size();
  }
  static hand_detection::HandDetection with_handedness(hand_detection::HandDetection hand,
                                                       std::uint8_t handedness) {
    hand.handedness = handedness;
    return hand;
  }
  // The radius of the sphere whose lines start at `first`: its endpoints about their mean.
  static float radius(const std::vector<engine::GizmoLine>& lines, std::size_t first) {
    // The start points lie evenly about the sphere's centre, so their mean is the centre and any
    // one of them gives the radius. The vector must hold at least first + sphere_lines() entries,
    // as the indices are not checked.
    glm::vec3 centre(0.0f);
    const std::size_t count = sphere_lines();
    for (std::size_t k = 0; k < count; ++k)
      centre += lines[first + k].from;
    centre /= static_cast<float>(count);
    return glm::distance(lines[first].from, centre);
  }

  engine::App app;
  // Kept so that a test can remove the original backdrop.
  engine::Entity background;

 private:
  platform::testing::TempDir dir_{"orvale-hand-gizmos-test"};
};

std::size_t in_color(const std::vector<engine::GizmoLine>& lines, engine::Color color) {
  return static_cast<std::size_t>(std::ranges::count_if(
      lines, [&](const engine::GizmoLine& line) { return line.color == color; }));
}

TEST_F(HandGizmos, TwoHandsGiveTheirBonesAndJointsInTheirColours) {
  const auto lines =
      drawn({with_handedness(open_hand(), 0), with_handedness(shifted(open_hand(), 300, 100), 1)});
  // One hand has 23 bones and 21 joints, so the first hand's first sphere starts at index 23.
  const std::size_t per_hand = 23 + 21 * sphere_lines();
  EXPECT_EQ(lines.size(), 2 * per_hand) << "46 lines and 42 spheres";
  EXPECT_EQ(in_color(lines, engine::Color::srgba(0.2f, 0.9f, 1.0f)), per_hand);
  EXPECT_EQ(in_color(lines, engine::Color::srgba(0.2f, 1.0f, 0.4f)), per_hand);
  // Palm 100 px of 640, 2.92 from the eye.
  EXPECT_NEAR(radius(lines, 23), 100.0f / 640.0f * 0.035f * 2.92f, 1e-4f);
  EXPECT_EQ(
      in_color(drawn({with_handedness(open_hand(), 2)}), engine::Color::srgba(0.9f, 0.9f, 0.2f)),
      per_hand)
      << "unknown handedness";
}

TEST_F(HandGizmos, AHandWithoutLandmark17UsesTheSmallestJointFactor) {
  const auto lines = drawn({without(open_hand(), 17)});
  ASSERT_EQ(lines.size(), 20 + 20 * sphere_lines()) << "three bones and one joint fewer";
  // Without landmark 17 there is no palm width to scale by, and the factor falls to 0.01, a radius
  // of about 0.00102. The full hand's 100 / 640 = 0.156 would give about 0.016.
  EXPECT_NEAR(radius(lines, 20), 0.01f * 0.035f * 2.92f, 1e-5f);
}

TEST_F(HandGizmos, NothingWithoutHandsCameraOrOneBackdropOrWhileDisabled) {
  EXPECT_TRUE(drawn({}).empty());
  // The steps of this test build on one another: this second backdrop stays, so removing the first
  // one below leaves exactly one and the hand is drawn again.
  app.world().spawn(passthrough::PassthroughBackground{}, engine::Transform{});
  EXPECT_TRUE(drawn({open_hand()}).empty()) << "two backdrops";
  app.world().despawn(background);
  EXPECT_FALSE(drawn({open_hand()}).empty());
  app.world()
      .resource_mut<persistent_resources::Persistent<persistent_resources::HandTrackingSettings>>()
      .get_mut()
      .enabled = false;
  EXPECT_TRUE(drawn({open_hand()}).empty()) << "disabled";
  // Switched on again so that the missing camera alone explains the last empty frame.
  app.world()
      .resource_mut<persistent_resources::Persistent<persistent_resources::HandTrackingSettings>>()
      .get_mut()
      .enabled = true;
  // Clears the reference in AppState; the camera entity itself stays in the world.
  app.world().resource_mut<data::AppState>().camera.reset();
  EXPECT_TRUE(drawn({open_hand()}).empty()) << "no camera";
}

}  // namespace
}  // namespace orvale::plugins::hand_tracking
