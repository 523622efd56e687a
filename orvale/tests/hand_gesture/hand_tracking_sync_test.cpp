// The detector thread's side in the frame loop, over channels of the test's own: the settings
// handed over every frame, the stabilised hands of the newest publication (read, not taken), and
// the loading notice until the detector is ready.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hand_gesture/scripted_hands.h"
#include "persistent_resources/load_or_reset.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hand_tracking/passthrough_hand_tracking_plugin.h"

namespace orvale::plugins::hand_tracking {
namespace {

using namespace std::chrono_literals;
using passthrough::DetectedHands;
using passthrough::Flag;
using passthrough::Guarded;

// Plays the detector thread's part by hand, so the frame side can be checked without a camera or a
// network. The fixture and the plugin share the same result slot and flags: publish and ready
// speak for the thread, and an update lets the plugin react. tracked, handed_over and overlays
// then read what that frame left behind. Channels are added by the tests that want them, because
// their absence is a case of its own.
class HandTrackingSync : public ::testing::Test {
 protected:
  HandTrackingSync() {
    // A fixed step of 10 ms keeps the time between frames independent of the machine's speed.
    app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 10ms};
    app.insert_resource(persistent_resources::load_persistent_or_reset(
        dir_.path(), "hand_tracking_settings", persistent_resources::HandTrackingSettings{}));
    app.insert_resource(persistent_resources::load_persistent_or_reset(
        dir_.path(), "app_settings", persistent_resources::AppSettings{}));
    app.init_resource<data::AppState>();
    // No scene plugins are added here, so the resource that receives the drawn lines is put in
    // directly.
    app.init_resource<engine::Gizmos>();
    app.add_plugins(PassthroughHandTrackingPlugin{});
  }
  // Filled by position, with two flags next to each other. The fixture keeps no pointer to the
  // settings slot, which is why handed_over goes through the resource.
  void add_channels() {
    app.insert_resource(PassthroughHandTrackingChannels{
        results, std::make_shared<Flag>(false), enabled,
        std::make_shared<Guarded<hand_detection::DetectorConfig>>(), ready});
  }
  void publish(std::vector<hand_detection::HandDetection> hands, std::uint64_t sequence) {
    const std::scoped_lock lock(results->mutex);
    // The whole value is replaced under the lock, so a frame cannot pair the hands of one
    // publication with the sequence of another.
    results->value = {std::move(hands), 640, 480, sequence};
  }
  persistent_resources::HandTrackingSettings& settings() {
    return app.world().resource_mut<HandTrackingSettingsResource>().get_mut();
  }
  const PassthroughHandTrackingResource& tracked() {
    return app.world().resource<PassthroughHandTrackingResource>();
  }
  hand_detection::DetectorConfig handed_over() {
    const auto& channels = app.world().resource<PassthroughHandTrackingChannels>();
    const std::scoped_lock lock(channels.settings->mutex);
    return channels.settings->value;
  }
  std::vector<std::string> overlays() {
    std::vector<std::string> texts;
    for (const engine_window::ScreenText& text :
         app.world()
             .query<const engine_window::ScreenText&, engine::With<HandTrackingLoadingOverlay>>())
      texts.push_back(text.text + " " + std::to_string(text.size));
    return texts;
  }

  engine::App app;
  std::shared_ptr<Guarded<DetectedHands>> results = std::make_shared<Guarded<DetectedHands>>();
  std::shared_ptr<Flag> enabled = std::make_shared<Flag>(false);
  std::shared_ptr<Flag> ready = std::make_shared<Flag>(false);

 private:
  platform::testing::TempDir dir_{"orvale-hand-tracking-sync-test"};
};

TEST_F(HandTrackingSync, TheSettingsReachTheThreadEveryFrameWithAtLeastOneHand) {
  add_channels();
  // Zero is raised to 1 on the way to the thread, while the 4 further down passes unchanged.
  settings().max_detections = 0;
  settings().detector_conf = 0.5;
  settings().min_landmark_score = 0.4;
  settings().brightness_scale = 2.0f;
  settings().brightness_bias = -0.25f;
  app.update();
  // The fixture's flag starts false, so true shows that the update wrote it.
  EXPECT_TRUE(enabled->load());
  const hand_detection::DetectorConfig config = handed_over();
  EXPECT_EQ(config.max_detections, 1u);
  EXPECT_EQ(config.detector_conf, 0.5);
  EXPECT_EQ(config.min_landmark_score, 0.4);
  EXPECT_EQ(config.brightness_scale, 2.0f);
  EXPECT_EQ(config.brightness_bias, -0.25f);
  // Switching off does not stop the handover: the new limit of 4 still arrives in the same frame.
  settings().enabled = false;
  settings().max_detections = 4;
  app.update();
  EXPECT_FALSE(enabled->load());
  EXPECT_EQ(handed_over().max_detections, 4u);
}

TEST_F(HandTrackingSync, TheNewestPublicationIsStabilisedAndKeptPublished) {
  add_channels();
  using plugins::hand_gesture::testing::open_hand;
  using plugins::hand_gesture::testing::shifted;
  // 400 px apart, far enough for the stabiliser to keep the two hands as separate tracks.
  publish({open_hand(), shifted(open_hand(), 400, 0)}, 1);
  app.update();
  EXPECT_EQ(tracked().hands.size(), 2u);
  EXPECT_EQ(tracked().frame_width, 640u);
  EXPECT_EQ(tracked().frame_height, 480u);
  app.update();
  EXPECT_EQ(tracked().hands.size(), 2u) << "the same publication again";
  {
    const std::scoped_lock lock(results->mutex);
    EXPECT_EQ(results->value.hands.size(), 2u) << "read, not taken";
  }
  // Still two after a second frame with the same publication, so the repeat matched the existing
  // tracks and added none.
  EXPECT_EQ(app.world().resource<HandTrackingStabilizer>().tracks.size(), 2u);

  // The slot still holds two hands, so the empty list comes from the setting and not from missing
  // data.
  settings().enabled = false;
  app.update();
  EXPECT_TRUE(tracked().hands.empty()) << "the same frame";
  EXPECT_EQ(tracked().frame_width, 0u);
  EXPECT_EQ(tracked().frame_height, 0u);
}

TEST_F(HandTrackingSync, WithoutChannelsNothingHappens) {
  // A marker: had the update touched the resource without channels, the 7 would be gone, as
  // disabling sets the width to 0 in the test above.
  app.world().resource_mut<PassthroughHandTrackingResource>().frame_width = 7;
  app.update();
  EXPECT_EQ(tracked().frame_width, 7u);
  EXPECT_TRUE(overlays().empty());
}

TEST_F(HandTrackingSync, TheLoadingNoticeShowsOnceUntilTheDetectorIsReadyOrWhileEnabled) {
  add_channels();
  app.update();
  // The second frame would reveal a notice added again while one is already showing.
  app.update();
  // The size is appended by std::to_string, which writes six decimals, so 14 reads 14.000000.
  const std::vector<std::string> shown = {"Loading hand tracking\u2026 14.000000"};
  EXPECT_EQ(overlays(), shown);
  settings().enabled = false;
  app.update();
  EXPECT_TRUE(overlays().empty()) << "disabled";
  settings().enabled = true;
  app.update();
  EXPECT_EQ(overlays(), shown);
  // Tracking is still enabled here, so readiness alone takes the notice away.
  ready->store(true);
  app.update();
  EXPECT_TRUE(overlays().empty()) << "ready";
}

}  // namespace
}  // namespace orvale::plugins::hand_tracking
