/*
 * Checks what a Latest slot hands out, first step by step on one thread, then with a writer racing
 * one taker or two readers. write_all derives each Sample from its counter, so read_all can judge
 * a value by its own parts and by the one read before it. The racing loops end once the last
 * publication has been read.
 */
#include "concurrency/latest.h"

#include <array>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace concurrency {
namespace {

TEST(LatestTest, TakeGivesTheNewestOnce) {
  Latest<int> slot;
  EXPECT_FALSE(slot.take());
  slot.publish(1);
  slot.publish(2);
  EXPECT_EQ(slot.take(), 2);
  EXPECT_FALSE(slot.take());
  // Two publications make version 2; neither take changed the count.
  EXPECT_EQ(slot.version(), 2u);
}

TEST(LatestTest, ReadNewerSkipsWhatWasSeen) {
  Latest<int> slot;
  EXPECT_FALSE(slot.read_newer(0));
  slot.publish(7);
  auto first = slot.read_newer(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->first, 7);
  EXPECT_FALSE(slot.read_newer(first->second));
  slot.publish(8);
  EXPECT_EQ(slot.read_newer(first->second)->first, 8);
}

// A value whose parts must agree: a torn read would mix two publications.
struct Sample {
  std::uint64_t sequence = 0;
  std::array<std::uint64_t, 8> copies{};
};

constexpr std::uint64_t kWrites = 200'000;

// Reads until the last publication arrived; false when a value was torn or older than one read.
template <class Next>
bool read_all(Next next) {
  // Publications count from 1, so 0 lies below the first.
  std::uint64_t newest = 0;
  bool sound = true;
  while (newest < kWrites) {
    std::optional<Sample> sample = next();
    if (!sample) continue;
    for (std::uint64_t copy : sample->copies)
      sound = sound && copy == sample->sequence * 3;
    // Strictly greater: the same publication read twice fails too.
    sound = sound && sample->sequence > newest;
    newest = sample->sequence;
  }
  return sound;
}

std::jthread write_all(Latest<Sample>& slot) {
  return std::jthread([&slot] {
    for (std::uint64_t i = 1; i <= kWrites; ++i) {
      Sample sample{i, {}};
      // Sequence 5 carries eight copies of 15.
      sample.copies.fill(i * 3);
      slot.publish(sample);
    }
  });
}

TEST(LatestTest, ReadersNeverSeeATornOrOlderValue) {
  Latest<Sample> slot;
  std::jthread writer = write_all(slot);
  auto peek = [&slot] {
    // Each call of peek has its own version, so the two readers do not skip for each other.
    std::uint64_t version = 0;
    return read_all([&]() -> std::optional<Sample> {
      auto seen = slot.read_newer(version);
      if (!seen) return std::nullopt;
      version = seen->second;
      return seen->first;
    });
  };
  bool other_sound = false;
  std::jthread other([&] { other_sound = peek(); });
  EXPECT_TRUE(peek());
  // The join makes the plain bool ready to read here.
  other.join();
  EXPECT_TRUE(other_sound);
}

TEST(LatestTest, ATakerNeverSeesATornOrOlderValue) {
  Latest<Sample> slot;
  std::jthread writer = write_all(slot);
  EXPECT_TRUE(read_all([&slot] { return slot.take(); }));
}

}  // namespace
}  // namespace concurrency
