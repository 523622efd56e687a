// The detector thread over slots and flags of the test's own: a detector that cannot be built,
// and the embedded networks publishing each frame with the next sequence number, dropping
// frames while detection is disabled, until the capture's stop flag ends it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "logging_testing/log_capture.h"
#include "plugins/hand_tracking/hand_detect_thread.h"

namespace orvale::plugins::hand_tracking {
namespace {

using namespace std::chrono_literals;
using passthrough::DetectedHands;
using passthrough::Flag;
using passthrough::Guarded;

// Runs passthrough_hand_detect_thread in two ways: on the test's own thread, where a failing
// factory makes the call return by itself, and on a jthread that the test feeds with frames. Both
// sides meet in Channels, whose slots are guarded by mutexes and whose flags are read and set
// without one. The worker keeps its own pace, so the test waits with eventually for an effect
// before it goes on. The second test depends on its order: ready, one frame at a time, disabled,
// then stop and join.
constexpr const char* kTarget = "orvale::plugins::hand_tracking";

// The initialisers are positional. Detection starts enabled, with stop and ready both down, and
// swapping two flags would still compile.
struct Channels {
  passthrough::DetectorThreadInputs inputs{
      std::make_shared<passthrough::DetectSlot>(),
      std::make_shared<Flag>(false),
      std::make_shared<Guarded<DetectedHands>>(),
      std::make_shared<Flag>(true),
      std::make_shared<Guarded<hand_detection::DetectorConfig>>(),
      std::make_shared<Flag>(false)};
  // The inputs hold these two flags as pointers to const. The objects themselves were made
  // non-const, so writing through the cast pointer is well defined. Both members must stay below
  // inputs, which they are initialised from.
  std::shared_ptr<Flag> stop = std::const_pointer_cast<Flag>(inputs.stop);
  std::shared_ptr<Flag> enabled = std::const_pointer_cast<Flag>(inputs.enabled);

  DetectedHands published() {
    const std::scoped_lock lock(inputs.results->mutex);
    return inputs.results->value;
  }
  // An empty slot means that the thread has taken the frame, not that it has finished with it.
  bool slot_empty() {
    const std::scoped_lock lock(inputs.detect->mutex);
    return !inputs.detect->value.has_value();
  }
  void put_frame(std::int32_t width, std::int32_t height) {
    const std::scoped_lock lock(inputs.detect->mutex);
    // Tightly packed grey rows, with height given before width: 64 x 48 makes 9216 bytes at a
    // stride of 192.
    inputs.detect->value = hand_detection::CameraFrame{
        std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 100),
        static_cast<std::size_t>(width * 3), height, width, 3};
  }
};

// Polls until the condition holds, for at most a generous minute.
bool eventually(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // The conditions lock the channel mutexes themselves, so a caller must hold none of them here.
  // The sleep between tries leaves the locks free for the worker.
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(HandDetectThread, ADetectorThatCannotBeBuiltSetsReadyAndEnds) {
  const logging::testing::LogCapture log;
  Channels channels;
  hand_detection::DetectorConfig asked;
  {
    const std::scoped_lock lock(channels.inputs.settings->mutex);
    channels.inputs.settings->value.brightness_scale = 2.0f;
    channels.inputs.settings->value.max_detections = 3;
  }
  // A default stop token can never request a stop and the stop flag stays down, so the call
  // returning at all shows that the failed build ended the loop.
  passthrough_hand_detect_thread(channels.inputs, std::stop_token{},
                                 [&](const hand_detection::DetectorConfig& config)
                                     -> std::expected<hand_detection::HandDetector, std::string> {
                                   asked = config;
                                   return std::unexpected(std::string("no weights"));
                                 });
  EXPECT_TRUE(channels.inputs.ready->load());
  EXPECT_EQ(asked.brightness_scale, 1.0f) << "the camera thread brightens";
  EXPECT_EQ(asked.max_detections, 3u);
  EXPECT_EQ(
      log.texts(kTarget),
      std::vector<std::string>{"Passthrough hand tracking: failed to init detector: no weights"});
  EXPECT_EQ(channels.published().sequence, 0u);
}

TEST(HandDetectThread, EachFrameIsPublishedWithTheNextSequenceAndDroppedWhileDisabled) {
  const logging::testing::LogCapture log;
  Channels channels;
  // If an ASSERT leaves the test early, the jthread's destructor requests a stop and joins. It is
  // declared after channels, which the lambda uses by reference, so it is gone before they are.
  std::jthread thread([&](std::stop_token stop) {
    passthrough_hand_detect_thread(channels.inputs, stop, hand_detection::new_detector);
  });
  ASSERT_TRUE(eventually([&] { return channels.inputs.ready->load(); }));
  const std::vector<std::string> said = {"Passthrough hand detector ready"};
  EXPECT_TRUE(eventually([&] { return log.texts(kTarget) == said; }))
      << ::testing::PrintToString(log.texts(kTarget));

  channels.put_frame(64, 48);
  // put_frame overwrites the slot, so a second frame put in before the first was taken would
  // replace it and the sequence would fall short of 2.
  ASSERT_TRUE(eventually([&] { return channels.published().sequence == 1; }));
  EXPECT_EQ(channels.published().frame_width, 64u);
  EXPECT_EQ(channels.published().frame_height, 48u);
  channels.put_frame(32, 24);
  ASSERT_TRUE(eventually([&] { return channels.published().sequence == 2; }));
  EXPECT_EQ(channels.published().frame_width, 32u);

  // A frame the thread took before it saw the flag may still be detected; the next is dropped.
  channels.enabled->store(false);
  channels.put_frame(64, 48);
  ASSERT_TRUE(eventually([&] { return channels.slot_empty(); }));
  const std::uint64_t before = channels.published().sequence;
  // No other frame is 16 wide, so that width in the results would give away a detection.
  channels.put_frame(16, 12);
  ASSERT_TRUE(eventually([&] { return channels.slot_empty(); }));
  EXPECT_EQ(channels.published().sequence, before) << "no detection while disabled";
  EXPECT_NE(channels.published().frame_width, 16u);

  // join does not request a stop, so the flag alone has to end the loop here.
  channels.stop->store(true);
  thread.join();
  EXPECT_EQ(channels.published().sequence, before);
  EXPECT_EQ(log.texts(kTarget), said) << "the ready line once, nothing else";
}

}  // namespace
}  // namespace orvale::plugins::hand_tracking
