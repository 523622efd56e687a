// Live textures fed by a worker thread through a FrameStream: the panel shows the worker's
// newest frame, Assets<Image> is never touched for it, and the pool stops growing.

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine_window/render_plugin.h"
#include "renderer/renderer.h"
#include "scene_support.h"

namespace engine_window::testing {
namespace {

constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 120;

class StreamedTextureTest : public OffscreenSceneTest {
 protected:
  StreamedTextureTest() : OffscreenSceneTest({.width = kWidth, .height = kHeight}) {}

  void fill(const renderer::StreamedFrame& frame, Rgba bgra) {
    auto pixels = frame.pixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      for (int c = 0; c < 4; ++c)
        pixels[i + c] = std::byte{bgra[c]};
    }
  }
  // Frames until the panel's centre shows `expected` (at most `limit`).
  bool frames_until_centre(Rgba expected, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      EXPECT_FALSE(host->frame().has_value());
      auto image = host->read_back();
      if (image && near_color(*image, {kWidth / 2.0f, kHeight / 2.0f}, expected)) return true;
    }
    return false;
  }
};

TEST_F(StreamedTextureTest, APanelShowsTheNewestFrameOfAWorkerWithoutTouchingItsAsset) {
  auto placeholder = images().add(solid_image(1, 1, kClear));
  spawn_panel(app, placeholder);
  const auto* gpu = app.world().get_resource<RenderGpuContext>();
  ASSERT_NE(gpu, nullptr) << "the host publishes its context";
  auto stream = std::make_shared<renderer::FrameStream>(gpu->context);
  app.world().insert_resource(StreamedTextures{{{placeholder, stream}}});
  ASSERT_FALSE(host->frame().has_value());  // the placeholder reaches the GPU
  const std::uint64_t asset_uploads = gpu_assets(app).texture_uploads();

  // The worker delivers green frames of 64x36 until told to stop, as fast as it can.
  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  std::thread worker([&] {
    while (!stop) {
      auto frame = stream->acquire(64, 36);
      if (!frame) {
        failed = true;
        return;
      }
      fill(*frame, {0, 255, 0, 255});  // BGRA green
      stream->publish(std::move(*frame));
    }
  });
  EXPECT_TRUE(frames_until_centre(kGreen));
  for (int i = 0; i < 20; ++i)
    ASSERT_FALSE(host->frame().has_value());
  for (int i = 0; i < 40; ++i)
    ASSERT_FALSE(host->frame().has_value());
  stop = true;
  worker.join();
  EXPECT_FALSE(failed);
  // At most one buffer each for the worker, the newest frame and every frame in flight: when
  // they overlap is up to the scheduler, so the pool may still reach that size late.
  EXPECT_LE(stream->pool_size(), 2u + renderer::Renderer::frames_in_flight)
      << "the pool stopped growing";
  EXPECT_GE(stream->published(), 60u);
  EXPECT_EQ(gpu_assets(app).texture_uploads(), asset_uploads) << "no asset upload";
  EXPECT_EQ(images().get(placeholder)->width, 1u) << "the asset stays as it was";
  EXPECT_EQ(gpu_assets(app).texture(placeholder.id())->width(), 64u);
}

TEST_F(StreamedTextureTest, AFrameOfAnotherSizeReplacesTheTextureAndOnlyTheNewestCounts) {
  auto placeholder = images().add(solid_image(1, 1, kClear));
  spawn_panel(app, placeholder);
  auto stream =
      std::make_shared<renderer::FrameStream>(app.world().resource<RenderGpuContext>().context);
  app.world().insert_resource(StreamedTextures{{{placeholder, stream}}});
  // Three frames before the next render frame: only the last (blue, 32x18) is shown.
  const std::pair<Rgba, std::uint32_t> frames[] = {
      {{0, 0, 255, 255}, 64}, {{0, 255, 0, 255}, 64}, {{255, 0, 0, 255}, 32}};
  for (const auto& [bgra, width] : frames) {
    auto frame = stream->acquire(width, width * 9 / 16);
    ASSERT_TRUE(frame);
    fill(*frame, bgra);
    stream->publish(std::move(*frame));
  }
  EXPECT_TRUE(frames_until_centre(kBlue, 2));
  EXPECT_EQ(gpu_assets(app).texture(placeholder.id())->width(), 32u);
  EXPECT_FALSE(stream->take_newest()) << "taken by the render world";
}

}  // namespace
}  // namespace engine_window::testing
