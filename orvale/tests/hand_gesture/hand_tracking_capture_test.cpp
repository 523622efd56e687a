// The detector thread behind a running passthrough capture over a scripted camera: the loading
// notice until the detector is ready or has failed, and the picture the detector's networks see.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/app_state.h"
#include "engine_scene/scene.h"
#include "hand_gesture/hand_tracking_app.h"
#include "logging_testing/log_capture.h"
#include "passthrough_cameras.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"

namespace orvale::plugins::hand_tracking {
namespace {

using hand_detection::testing::ScriptedCameraBackend;
using orvale::testing::updates_until;

// Runs the app against a scripted camera and swaps the detector's factory for a lambda of the
// test. The factory runs on the detector thread while the test's thread drives the frames with
// updates, so what the two share sits behind a mutex, in Gate or in PalmInputs. One pair of tests
// holds the factory at the gate to look at the loading notice before and after. The last one wraps
// the detector's run function to record what reaches the palm network. TearDown releases and stops
// the threads however a test ends.
constexpr const char* kTarget = "orvale::plugins::hand_tracking";
constexpr const char* kReady = "Passthrough hand detector ready";
constexpr const char* kFailed = "Passthrough hand tracking: failed to init detector: no weights";

// Holds the detector's making until the test opens it.
class Gate {
 public:
  // Waiting gives up the mutex, so entered and open can be called meanwhile. The condition guards
  // against spurious wake-ups and lets a thread straight through a gate that is already open.
  void pass() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool entered() {
    const std::scoped_lock lock(mutex_);
    return entered_;
  }
  // Opening is permanent and may be repeated, as TearDown does after a test that has already
  // opened the gate.
  void open() {
    const std::scoped_lock lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
};

class HandTrackingCapture : public ::testing::Test {
 protected:
  // Called from the test, not from SetUp, because the factory differs. settings() needs the
  // resources that are added here.
  void build(DetectorFactory detector) {
    cameras = orvale::testing::usb_camera(orvale::testing::solid_frame(64, 64, {100, 100, 100}));
    orvale::testing::add_hand_tracking(app, cameras, std::move(detector));
  }
  void TearDown() override {
    // The gate comes first: a thread still held in pass could not react to the stop. A test
    // without a gate leaves the pointer null, and the camera state is missing if the app was never
    // built.
    if (gate) gate->open();
    if (auto* state = app.world().get_resource_mut<passthrough::PassthroughCameraState>())
      passthrough::stop_all_passthrough_captures(*state);
  }
  persistent_resources::HandTrackingSettings& settings() {
    return app.world().resource_mut<HandTrackingSettingsResource>().get_mut();
  }
  std::size_t notices() {
    std::size_t count = 0;
    for (const engine_window::ScreenText& text :
         app.world()
             .query<const engine_window::ScreenText&, engine::With<HandTrackingLoadingOverlay>>()) {
      EXPECT_EQ(text.text, kLoadingText);
      ++count;
    }
    return count;
  }
  std::size_t lines(std::string_view text) { return std::ranges::count(log.texts(kTarget), text); }

  // The detector is made behind the gate (or fails there): the notice shows while it is made and
  // goes with `line`, and the capture runs on.
  void expect_notice_until(bool builds, std::string_view line) {
    // Must exist before build, since the lambda copies the pointer. That copy also keeps the gate
    // alive for as long as the detector thread may use it.
    gate = std::make_shared<Gate>();
    build([gate = gate, builds](const hand_detection::DetectorConfig& config)
              -> std::expected<hand_detection::HandDetector, std::string> {
      gate->pass();
      if (!builds) return std::unexpected(std::string("no weights"));
      return hand_detection::new_detector(config);
    });
    ASSERT_TRUE(updates_until(app, [&] { return gate->entered(); }));
    // Several frames, so that a notice added once per frame would show up as a count above one.
    for (int frame = 0; frame < 3; ++frame)
      app.update();
    EXPECT_EQ(notices(), 1u) << "while the detector is made";
    EXPECT_EQ(lines(kReady) + lines(kFailed), 0u);
    gate->open();
    // The log line comes from the detector thread and the notice goes in a frame update, so either
    // may happen first and the test waits for both.
    ASSERT_TRUE(updates_until(app, [&] { return notices() == 0 && lines(line) == 1; }))
        << ::testing::PrintToString(log.texts(kTarget));
    // Counting from here shows reads made after the detector was ready or had failed.
    const int reads = cameras->read_count(0);
    ASSERT_TRUE(updates_until(app, [&] { return cameras->read_count(0) > reads + 3; }))
        << "the capture goes on";
    EXPECT_EQ(notices(), 0u);
    EXPECT_EQ(lines(kReady) + lines(kFailed), 1u);
  }

  logging::testing::LogCapture log;
  // The order of the members matters: the folder exists before the variable that points to it, and
  // both before the app. The app is destroyed first, while the others are still there.
  const platform::testing::TempDir home{"orvale-hand-tracking-capture-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  std::shared_ptr<ScriptedCameraBackend> cameras;
  std::shared_ptr<Gate> gate;
  engine::App app;
};

TEST_F(HandTrackingCapture, TheLoadingNoticeShowsUntilTheDetectorIsReady) {
  expect_notice_until(true, kReady);
}

TEST_F(HandTrackingCapture, TheLoadingNoticeShowsUntilTheDetectorHasFailed) {
  expect_notice_until(false, kFailed);
}

// What the palm network was given, as bytes, and the brightness the detector was made with.
struct PalmInputs {
  std::mutex mutex;
  std::vector<int> brightest;
  hand_detection::DetectorConfig made_with;
};

TEST_F(HandTrackingCapture, TheDetectorSeesTheFrameBrightenedOnceByTheCameraThread) {
  // Shared with the lambdas because the detector thread runs on until TearDown, when this test's
  // local variables are already gone.
  auto seen = std::make_shared<PalmInputs>();
  build([seen](const hand_detection::DetectorConfig& config)
            -> std::expected<hand_detection::HandDetector, std::string> {
    auto made = hand_detection::new_detector(config);
    if (!made) return made;
    {
      const std::scoped_lock lock(seen->mutex);
      seen->made_with = config;
    }
    // The input shape tells the palm network's calls apart; calls with another shape are passed on
    // unrecorded.
    const std::array<std::size_t, 4> palm{1, static_cast<std::size_t>(made->palm.input_height),
                                          static_cast<std::size_t>(made->palm.input_width), 3};
    made->run = [seen, palm](hand_detection::LoadedNetwork& network,
                             const std::array<std::size_t, 4>& shape, std::span<const float> input,
                             std::span<const std::span<float>> outputs) {
      if (shape == palm && !input.empty()) {
        const std::scoped_lock lock(seen->mutex);
        // The network gets floats, so 200 / 255 is scaled back to 200. The picture is one solid
        // grey, which makes its brightest value enough.
        seen->brightest.push_back(
            static_cast<int>(std::lround(*std::ranges::max_element(input) * 255.0f)));
      }
      return hand_detection::run_network(network, shape, input, outputs);
    };
    return made;
  });
  // Set before the first update, because the check below wants 200 from every recorded input: 100
  // doubled once.
  settings().brightness_scale = 2.0f;
  const auto frames = [&] {
    const std::scoped_lock lock(seen->mutex);
    return seen->brightest.size();
  };
  ASSERT_TRUE(updates_until(app, [&] { return frames() >= 3; }))
      << ::testing::PrintToString(log.texts(kTarget));
  // The thread is still adding entries, so the lock is held over the checks. It is released at the
  // end of the body, before TearDown stops the captures.
  const std::scoped_lock lock(seen->mutex);
  EXPECT_EQ(seen->made_with.brightness_scale, 1.0f);
  EXPECT_EQ(seen->made_with.brightness_bias, 0.0f);
  EXPECT_TRUE(std::ranges::all_of(seen->brightest, [](int value) { return value == 200; }))
      << "100 brightened once, not twice to 255: " << ::testing::PrintToString(seen->brightest);
}

}  // namespace
}  // namespace orvale::plugins::hand_tracking
