/*
 * Checks that a Ring keeps first-in, first-out order while it wraps and grows, and that it refuses
 * a push at its limit.
 */
#include "concurrency/ring.h"

#include <memory>

#include <gtest/gtest.h>

namespace concurrency {
namespace {

TEST(RingTest, KeepsOrderAcrossWrapAndGrowth) {
  Ring<std::unique_ptr<int>> ring(100, 4);
  int next_in = 0, next_out = 0;
  // Wrap the small ring first, then grow it while it is wrapped.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(ring.push_back(std::make_unique<int>(next_in++)));
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(*ring.pop_front(), next_out++);
  }
  // Nine values went in and six came out, so three wait here; with these 50 the ring holds 53,
  // within its limit of 100.
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(ring.push_back(std::make_unique<int>(next_in++)));
  while (!ring.empty())
    EXPECT_EQ(*ring.pop_front(), next_out++);
  EXPECT_EQ(next_out, next_in);
}

TEST(RingTest, RefusesBeyondItsLimit) {
  Ring<int> ring(3);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(ring.push_back(i));
  EXPECT_TRUE(ring.full());
  // The refused push leaves the size at 3.
  EXPECT_FALSE(ring.push_back(3));
  EXPECT_EQ(ring.size(), 3u);
  ring.clear();
  EXPECT_TRUE(ring.empty());
}

TEST(RingTest, AZeroLimitHoldsOne) {
  Ring<int> ring(0);
  EXPECT_TRUE(ring.push_back(1));
  EXPECT_FALSE(ring.push_back(2));
}

}  // namespace
}  // namespace concurrency
