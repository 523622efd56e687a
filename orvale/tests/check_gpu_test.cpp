// The GPU check's report line and its time-limited counts.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "data/check_gpu.h"

namespace orvale::data {
namespace {

using namespace std::chrono_literals;

TEST(GpuCheck, ReportIsOneCompactObjectInKeyOrder) {
  // Counts of zero are written out rather than left away, so a reader of the line finds both keys.
  EXPECT_EQ(gpu_check_line({}), R"({"dx12_adapters":0,"vulkan_adapters":0})");
  EXPECT_EQ(gpu_check_line({.dx12_adapters = 1, .vulkan_adapters = 2}),
            R"({"dx12_adapters":1,"vulkan_adapters":2})");
}

TEST(GpuCheck, ACountInTimeIsKept) {
  AdapterCount count("count-test", [] { return std::uint32_t{3}; });
  EXPECT_EQ(count.wait_for(2s), 3u);
  EXPECT_TRUE(count.finished());
}

TEST(GpuCheck, ACountTooSlowIsNotWaitedForBeyondItsLimit) {
  std::atomic<bool> release{false};
  const auto started = std::chrono::steady_clock::now();
  {
    AdapterCount slow("count-test", [&] {
      while (!release.load())
        std::this_thread::sleep_for(1ms);
      return std::uint32_t{5};
    });
    EXPECT_EQ(slow.wait_for(30ms), std::nullopt);
    EXPECT_FALSE(slow.finished());
    // Lets the counting function return before the block destroys `slow`. `release` is declared
    // outside the block and so outlives the function that refers to it, and the one-second bound
    // below covers the destruction too.
    release = true;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

}  // namespace
}  // namespace orvale::data
