#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "hand_detection/detector.h"
#include "hand_detection/inference_runtime.h"
#include "hand_detection/network_loading.h"
#include "palm_probe_weights.h"

namespace hand_detection {
namespace {

TEST(NewDetector, BuildsTwiceOnOneRuntime) {
  auto first = new_detector({});
  ASSERT_TRUE(first) << first.error();
  auto second = new_detector({.max_detections = 0});
  ASSERT_TRUE(second) << second.error();
  // Every network of both is built on each of the one runtime's pools; which pool runs next
  // follows the measured times, so it may differ between them.
  const auto pools = inference_devices();
  ASSERT_TRUE(pools) << pools.error();
  for (const HandDetector* d : {&*first, &*second}) {
    for (const LoadedNetwork* network : {&d->palm.network, &d->landmark.network}) {
      EXPECT_EQ(network->pools(), pools->size());
      EXPECT_NE(std::find(pools->begin(), pools->end(), network->device()), pools->end());
    }
    EXPECT_EQ(d->palm.anchors.size(), 2016u);
    EXPECT_EQ(d->palm.row_width, 18u);
    EXPECT_EQ(d->palm.input_height, 192);
    EXPECT_EQ(d->palm.input_width, 192);
    EXPECT_EQ(d->palm.input.size(), 110592u);
    EXPECT_EQ(d->palm.regressors.size(), 36288u);
    EXPECT_EQ(d->palm.scores.size(), 2016u);
    EXPECT_EQ(d->landmark.input.size(), 150528u);
    EXPECT_EQ(d->landmark.coordinates.size(), 63u);
    EXPECT_EQ(d->landmark.presence.size(), 1u);
    EXPECT_EQ(d->landmark.handedness.size(), 1u);
    EXPECT_EQ(d->landmark.world.size(), 63u);
  }
  EXPECT_EQ(second->palm.score_threshold, 0.65);
}

// Noise in a frame of the given size, its rows padded by up to 8 bytes.
CameraFrame random_frame(std::int32_t width, std::int32_t height, std::mt19937& random) {
  CameraFrame frame{.stride = static_cast<std::size_t>(width) * 3 + random() % 9,
                    .height = height,
                    .width = width,
                    .channels = 3};
  frame.pixels.resize(frame.stride * static_cast<std::size_t>(height));
  for (auto& byte : frame.pixels)
    byte = static_cast<std::uint8_t>(random());
  return frame;
}

// Frames a palm cannot be scaled from fail with the resize's text; all others give hands or none.
// One frame of each shape: landscape, portrait, odd sizes and the smallest; odd layouts beyond
// these go through process_frame_fuzz.
TEST(ProcessFrame, RandomFramesOnRealNetworks) {
  configure_gpu_runtime();
  auto probe = load_network(NetworkKind::Palm, testing::palm_probe_weights());
  ASSERT_TRUE(probe) << probe.error();
  auto landmark = load_landmark_network();
  ASSERT_TRUE(landmark) << landmark.error();
  auto probed = assemble_detector({.max_detections = 2, .min_landmark_score = 0.5},
                                  std::move(*probe), std::move(*landmark));
  ASSERT_TRUE(probed) << probed.error();
  auto placeholder = new_detector({});
  ASSERT_TRUE(placeholder) << placeholder.error();
  static constexpr std::pair<std::int32_t, std::int32_t> sizes[] = {
      {1280, 720}, {640, 480}, {720, 1280}, {193, 17}, {2, 2}, {1, 300}, {333, 333}, {300, 1}};
  std::mt19937 random(43);
  std::size_t hands = 0;
  for (const auto& [width, height] : sizes) {
    const CameraFrame frame = random_frame(width, height, random);
    for (HandDetector* d : {&*probed, &*placeholder}) {
      auto found = process_frame(*d, frame);
      if (frame.width == 1 || frame.height == 1) {
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error(), "resize: invalid dimensions");
        continue;
      }
      ASSERT_TRUE(found) << found.error() << " at " << frame.width << " x " << frame.height;
      ASSERT_LE(found->size(), 2u);
      if (d == &*probed) hands += found->size();
      for (const HandDetection& hand : *found) {
        EXPECT_EQ(hand.landmarks.size(), 21u);
        EXPECT_LE(hand.handedness, 1);
      }
    }
  }
  EXPECT_GT(hands, 0u);
}

}  // namespace
}  // namespace hand_detection
