#include "concurrency/buffer_pool.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "concurrency/channel.h"

namespace concurrency {
namespace {

using Frame = std::vector<unsigned char>;

TEST(BufferPoolTest, AReleasedBufferIsHandedOutAgain) {
  BufferPool<Frame> pool(2);
  const Frame* first = nullptr;
  {
    Pooled<Frame> frame = pool.acquire();
    frame->assign(1024, 7);
    first = frame.get();
  }
  EXPECT_EQ(pool.idle(), 1u);
  Pooled<Frame> again = pool.acquire();
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(again->size(), 1024u);  // as it was left
  EXPECT_EQ(pool.created(), 1u);
}

TEST(BufferPoolTest, KeepsAtMostItsLimitIdle) {
  BufferPool<Frame> pool(2);
  {
    std::vector<Pooled<Frame>> out;
    for (int i = 0; i < 5; ++i)
      out.push_back(pool.acquire());
    EXPECT_EQ(pool.created(), 5u);
  }
  EXPECT_EQ(pool.idle(), 2u);
}

TEST(BufferPoolTest, ABufferOutlivingItsPoolIsFreed) {
  std::optional<Pooled<Frame>> kept;
  {
    BufferPool<Frame> pool(4, [] { return std::make_unique<Frame>(16); });
    kept.emplace(pool.acquire());
    EXPECT_EQ((*kept)->size(), 16u);
  }
  kept.reset();  // no pool to go back to; ASan sees no leak and no use after free
}

TEST(BufferPoolTest, BuffersComeBackFromTheConsumerThread) {
  BufferPool<Frame> pool(4);
  auto [sender, receiver] = make_channel<Pooled<Frame>>(2);
  std::jthread consumer([r = std::move(receiver)]() mutable {
    while (auto frame = r.recv()) {
    }
  });
  for (int i = 0; i < 10'000; ++i) {
    Pooled<Frame> frame = pool.acquire();
    frame->assign(64, static_cast<unsigned char>(i));
    ASSERT_TRUE(sender.send(std::move(frame)));
  }
  { auto gone = std::move(sender); }
  consumer.join();
  // The channel holds two, the consumer one, the producer one: a handful of buffers in all.
  EXPECT_LE(pool.created(), 8u);
  EXPECT_GE(pool.idle(), 1u);
}

}  // namespace
}  // namespace concurrency
