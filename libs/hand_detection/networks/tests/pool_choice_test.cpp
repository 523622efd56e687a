#include "pool_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace hand_detection {
namespace {

constexpr std::size_t kFirst = PoolChoice::kFirstTryInterval;

// `runs` runs as the choice directs them, each pool taking the time given for it; the pools
// run on, in order.
std::vector<std::size_t> run(PoolChoice& choice, std::size_t runs,
                             const std::array<double, 3>& milliseconds) {
  std::vector<std::size_t> pools;
  for (std::size_t i = 0; i < runs; ++i) {
    const std::size_t pool = choice.next();
    pools.push_back(pool);
    choice.record(pool, milliseconds[pool]);
  }
  return pools;
}

TEST(PoolChoice, TriesEachPoolFirstThenTheOneMeasuredLongestAgoEverLessOften) {
  PoolChoice choice(3);
  const std::vector<std::size_t> pools = run(choice, 3 + kFirst + 1 + 2 * kFirst + 1, {8, 12, 20});
  std::vector<std::size_t> expected(pools.size(), 0);
  expected[1] = 1;
  expected[2] = 2;
  expected[3 + kFirst] = 1;
  expected[3 + kFirst + 1 + 2 * kFirst] = 2;
  EXPECT_EQ(pools, expected);
  EXPECT_EQ(choice.current(), 0u);
  EXPECT_EQ(choice.try_interval(), 4 * kFirst);
}

TEST(PoolChoice, TheIntervalBetweenLosingTriesStopsGrowingAtItsLongest) {
  PoolChoice choice(2);
  run(choice, 20'000, {8, 12});
  EXPECT_EQ(choice.try_interval(), PoolChoice::kLongestTryInterval);
  EXPECT_EQ(choice.current(), 0u);
}

TEST(PoolChoice, ALoadedPoolGivesWayToTheFastestKnownWhichIsThenMeasuredAfresh) {
  PoolChoice choice(3);
  run(choice, 3, {8, 12, 20});  // every pool measured
  // Load: the large pool waits on descheduled workers; the smaller pools slow down too.
  const std::vector<std::size_t> pools = run(choice, 4, {500, 45, 30});
  // 500 moves the average of pool 0 past 12 * margin; pool 1 measures 45 against the 20 still
  // known of pool 2, which then measures 30 and stays.
  EXPECT_EQ(pools, (std::vector<std::size_t>{0, 1, 2, 2}));
  EXPECT_EQ(choice.current(), 2u);
  EXPECT_EQ(choice.try_interval(), kFirst);
}

TEST(PoolChoice, OneSlowRunDoesNotSwitch) {
  PoolChoice choice(2);
  run(choice, 2, {8, 12});
  choice.record(0, 30);  // the average becomes 13.5, under 12 * margin
  EXPECT_EQ(choice.current(), 0u);
}

TEST(PoolChoice, ATryThatWinsIsKeptAndTheIntervalStartsAgain) {
  PoolChoice choice(2);
  run(choice, 2, {8, 12});    // pool 1 tried and lost
  run(choice, 20, {60, 45});  // load: pool 0 gives way to pool 1
  ASSERT_EQ(choice.current(), 1u);
  run(choice, 2 * kFirst, {500, 45});  // a try of pool 0 at 500 loses
  EXPECT_EQ(choice.try_interval(), 2 * kFirst);
  // The load is gone: the next try of pool 0 wins, and it is kept.
  const std::vector<std::size_t> pools = run(choice, kFirst, {8, 12});
  EXPECT_EQ(pools.front(), 1u);
  EXPECT_EQ(pools.back(), 0u);
  EXPECT_TRUE(std::is_sorted(pools.rbegin(), pools.rend()));  // pool 1, then pool 0
  EXPECT_EQ(choice.try_interval(), kFirst);
}

TEST(PoolChoice, AFasterPoolFoundByTheFirstTriesIsKept) {
  PoolChoice choice(3);
  EXPECT_EQ(run(choice, 5, {900, 45, 30}), (std::vector<std::size_t>{0, 1, 2, 2, 2}));
  EXPECT_EQ(choice.try_interval(), kFirst);
}

TEST(PoolChoice, OnePoolIsNeverLeftAndUnknownPoolsAreIgnored) {
  PoolChoice choice(1);
  choice.record(3, 1);
  EXPECT_EQ(run(choice, 3 * kFirst, {8, 0, 0}), std::vector<std::size_t>(3 * kFirst, 0));
  EXPECT_EQ(choice.current(), 0u);
}

}  // namespace
}  // namespace hand_detection
