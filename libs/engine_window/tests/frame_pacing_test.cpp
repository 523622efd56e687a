// The frame interval the monitors allow, and the pacer's waits.

#include "frame_pacing.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "engine_scene/window.h"

namespace engine_window {
namespace {

using namespace std::chrono_literals;

TEST(FramePacing, TheFastestMonitorThatTellsItsRateSetsTheInterval) {
  struct Case {
    std::vector<std::optional<std::uint32_t>> rates_millihertz;
    std::chrono::nanoseconds expected;
  };
  const Case cases[] = {
      {{}, 20ms},                  // no monitor
      {{std::nullopt, 0u}, 20ms},  // none tells its rate (Xvfb's)
      {{60'000u}, 16'339'869ns},   // 60 Hz, 2 % faster
      {{60'000u, 144'000u}, 6'808'279ns},
      {{std::nullopt, 30'000u}, 32'679'738ns},
  };
  for (const Case& c : cases) {
    engine::World world;
    for (const auto& rate : c.rates_millihertz)
      world.spawn(engine::Monitor{.refresh_rate_millihertz = rate});
    EXPECT_NEAR(monitor_frame_interval(world, 20ms).count(), c.expected.count(), 1000)
        << c.rates_millihertz.size() << " monitors";
  }
}

TEST(FramePacing, FramesAreHeldToTheIntervalAndALateFrameIsNotMadeUp) {
  FramePacer pacer;
  pacer.wait(5ms);  // the first frame starts the count
  const auto start = std::chrono::steady_clock::now();
  pacer.wait(5ms);
  pacer.wait(5ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 10ms);

  std::this_thread::sleep_for(20ms);  // a slow frame: the frames after it are not rushed
  const auto late = std::chrono::steady_clock::now();
  pacer.wait(5ms);
  pacer.wait(5ms);
  EXPECT_GE(std::chrono::steady_clock::now() - late, 5ms);
}

}  // namespace
}  // namespace engine_window
