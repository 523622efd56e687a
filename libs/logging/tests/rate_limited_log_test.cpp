/*
 * Drives a RateLimitedLog by moving a fake clock and reads the written lines back through a
 * LogCapture, so periods end without waiting.
 */
#include "logging/rate_limited_log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logging/log_target.h"
#include "logging_testing/log_capture.h"

namespace logging {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// A limiter of a 5 s period on a clock the test moves.
struct Limited {
  RateLimitedLog::Clock::time_point now{};
  testing::LogCapture capture;
  // The lambda reads now through this, so a test moves the limiter's time by changing the member.
  RateLimitedLog log{log_target("logging_test::limited"), 5s, [this] { return now; }};

  Strings lines() { return capture.texts("logging_test::limited"); }
};

TEST(RateLimitedLog, AFloodIsItsFirstLineThenOneCountAPeriod) {
  Limited limited;
  // The first call is written and the other 999 are counted.
  for (int i = 0; i < 1000; ++i)
    limited.log.warn("bad datagram");
  EXPECT_EQ(limited.lines(), Strings{"bad datagram"});
  limited.now += 4s;
  limited.log.flush();
  EXPECT_EQ(limited.lines(), Strings{"bad datagram"}) << "nothing before the period ends";
  limited.now += 1s;
  limited.log.flush();
  // The flush before it reset the count, so this one writes nothing.
  limited.log.flush();
  EXPECT_EQ(limited.lines(),
            (Strings{"bad datagram", "bad datagram (999 more like it in the last 5 s)"}));
  // Quiet for a period: the next one is told at once again.
  limited.now += 5s;
  limited.log.warn("bad datagram");
  EXPECT_EQ(limited.lines().back(), "bad datagram");
}

TEST(RateLimitedLog, KindsAreCountedApartAndTheirNumberIsBounded) {
  Limited limited;
  limited.log.warn("too short");
  limited.log.warn("not finite");
  limited.log.warn("too short");
  EXPECT_EQ(limited.lines(), (Strings{"too short", "not finite"}));
  // Two kinds exist already, so sizes 0 to 13 fill the 16 entries and the other 86, sizes 14 to
  // 99, are counted under the entry of size 13.
  for (std::size_t i = 0; i < 100; ++i)
    limited.log.warn("size " + std::to_string(i));
  EXPECT_EQ(limited.lines().size(), RateLimitedLog::kKinds) << "the rest share the last kind";
  limited.now += 5s;
  limited.log.flush();
  EXPECT_EQ(limited.lines().back(), "size 99 (86 more like it in the last 5 s)");
}

}  // namespace
}  // namespace logging
