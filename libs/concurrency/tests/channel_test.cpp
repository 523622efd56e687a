/*
 * Exercises the channel first from one thread, where every result is exact, then with competing
 * threads, where only order and totals can be checked. The threaded tests share a pattern: each
 * producer owns a copy of the sender, the original is dropped, and the receive loop runs until the
 * channel reports that it is disconnected.
 */
#include "concurrency/channel.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace concurrency {
namespace {

using namespace std::chrono_literals;

TEST(ChannelTest, ValuesArriveInOrder) {
  auto [sender, receiver] = make_channel<std::string>(4);
  ASSERT_TRUE(sender.send("a"));
  ASSERT_TRUE(sender.try_send("b"));
  ASSERT_TRUE(sender.offer("c", WhenFull::drop_newest));
  EXPECT_EQ(receiver.try_recv().value(), "a");
  // A zero timeout still succeeds, because the wait checks for a queued value before it gives up.
  EXPECT_EQ(receiver.recv_timeout(0ms).value(), "b");
  EXPECT_EQ(receiver.recv().value(), "c");
  EXPECT_EQ(receiver.try_recv().error(), TryRecvError::Empty);
  EXPECT_EQ(receiver.recv_timeout(1ms).error(), RecvError::Timeout);
}

TEST(ChannelTest, TheSendListenerHearsOfEveryQueuedValueAndOfNoRefusedOne) {
  auto [sender, receiver] = make_channel<int>(2);
  int heard = 0;
  receiver.on_send([&] { ++heard; });
  ASSERT_TRUE(sender.send(1));
  ASSERT_TRUE(sender.offer(2, WhenFull::drop_oldest));
  ASSERT_TRUE(sender.offer(3, WhenFull::drop_oldest));  // 1 makes room
  // Success here means that the channel is connected, not that the value was queued. The listener
  // is called from the push alone, so `heard` stays at 3 (values 1, 2 and 3) through this offer
  // and the refused try_send.
  ASSERT_TRUE(sender.offer(4, WhenFull::drop_newest));  // dropped, not queued
  EXPECT_EQ(sender.try_send(5).error(), TrySendError::Full);
  EXPECT_EQ(heard, 3);
  // An empty function removes the listener; the later send of 6 is queued but not heard.
  receiver.on_send({});
  EXPECT_EQ(receiver.try_recv().value(), 2);
  ASSERT_TRUE(sender.try_send(6));
  EXPECT_EQ(heard, 3);
}

TEST(ChannelTest, AFullChannelRefusesTrySendAndDropsOfferedValuesByPolicy) {
  struct Case {
    WhenFull policy;
    std::vector<int> kept;
    DropCounts dropped;
  };
  // With room for two, drop_newest discards 3 and 4 as they come and keeps 1, 2; drop_oldest
  // discards 1 for 3, then 2 for 4, and keeps 3, 4.
  for (const Case& c : {Case{WhenFull::drop_newest, {1, 2}, {.newest = 2}},
                        Case{WhenFull::drop_oldest, {3, 4}, {.oldest = 2}}}) {
    auto [sender, receiver] = make_channel<int>(2);
    for (int value : {1, 2, 3, 4})
      ASSERT_TRUE(sender.offer(value, c.policy));
    // A refusal by try_send is not a drop, so the counts compared below stay at two.
    EXPECT_EQ(sender.try_send(5).error(), TrySendError::Full);
    EXPECT_EQ(receiver.queued(), 2u);
    EXPECT_EQ(receiver.try_recv().value(), c.kept[0]);
    EXPECT_EQ(receiver.try_recv().value(), c.kept[1]);
    EXPECT_EQ(receiver.dropped(), c.dropped);
  }
}

TEST(ChannelTest, AWaitingSenderGoesOnOnceThereIsRoom) {
  auto [sender, receiver] = make_channel<int>(2);
  ASSERT_TRUE(sender.try_send(1));
  ASSERT_TRUE(sender.try_send(2));
  // This send may start before or after the first recv. Either way 3 comes last, as 1 and 2 are
  // already queued.
  std::thread third([&sender] { EXPECT_TRUE(sender.send(3)); });
  EXPECT_EQ(receiver.recv().value(), 1);
  EXPECT_EQ(receiver.recv().value(), 2);
  EXPECT_EQ(receiver.recv().value(), 3);
  third.join();
}

TEST(ChannelTest, DroppingTheLastSenderDisconnectsAfterTheQueuedValues) {
  auto [sender, receiver] = make_unbounded_channel<int>();
  {
    // The copy raises the sender count to two and its end lowers it to one, so the channel
    // disconnects only when the original goes as well.
    Sender<int> copy = sender;
    ASSERT_TRUE(copy.send(1));
  }
  { auto gone = std::move(sender); }
  EXPECT_EQ(receiver.recv().value(), 1);
  EXPECT_EQ(receiver.recv().error(), RecvError::Disconnected);
  EXPECT_EQ(receiver.try_recv().error(), TryRecvError::Disconnected);
}

TEST(ChannelTest, ClosingTheReceiverEndsAWaitingSender) {
  auto channel = make_channel<int>(1);
  auto sender = std::move(channel.first);
  // Fills the only slot, so the next send cannot succeed while the receiver lives.
  ASSERT_TRUE(sender.send(1));
  // Whether it waits already or not, the send ends with Disconnected once the receiver goes.
  std::thread blocked([&sender] { EXPECT_EQ(sender.send(2).error(), SendError::Disconnected); });
  { auto gone = std::move(channel.second); }
  blocked.join();
  EXPECT_TRUE(sender.is_disconnected());
  EXPECT_EQ(sender.try_send(3).error(), TrySendError::Disconnected);
  EXPECT_EQ(sender.offer(3, WhenFull::drop_oldest).error(), SendError::Disconnected);
}

TEST(ChannelTest, AWaitingReceiverWakesWhenTheSendersGo) {
  auto [sender, receiver] = make_channel<int>(1);
  // The sender may go before or after recv starts to wait. Both work, since recv checks the sender
  // count under the lock before sleeping and the last sender notifies under that same lock.
  std::thread dropper([s = std::move(sender)]() mutable { auto gone = std::move(s); });
  EXPECT_EQ(receiver.recv().error(), RecvError::Disconnected);
  dropper.join();
}

TEST(ChannelTest, ClosingGivesBackWhatWasStillQueued) {
  auto [sender, receiver] = make_channel<int>(8);
  for (int value : {1, 2, 3})
    ASSERT_TRUE(sender.try_send(value));
  EXPECT_EQ(receiver.try_recv().value(), 1);
  EXPECT_EQ(receiver.close(), (std::vector<int>{2, 3}));
  EXPECT_TRUE(sender.is_disconnected());
  // A second close finds an already drained queue, and the receiver's destructor will close once
  // more.
  EXPECT_TRUE(receiver.close().empty());
}

TEST(ChannelTest, ABoundedChannelGrowsOnlyToItsCapacity) {
  // Forty is above the ring's initial 16 slots and no doubling of it, so the storage grows 16, 32,
  // then 40: the last step is cut to the limit.
  auto [sender, receiver] = make_channel<int>(40);
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(sender.try_send(i));
  EXPECT_EQ(sender.try_send(40).error(), TrySendError::Full);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(receiver.try_recv().value(), i);
}

constexpr int kProducers = 8;
constexpr std::uint32_t kPerProducer = 100'000;

struct Stamp {
  std::uint32_t producer;
  std::uint32_t sequence;
};

// Every producer's values arrive at most once and in its order; the channel counts the rest.
void expect_delivered_plus_dropped_is_sent(WhenFull policy) {
  auto [sender, receiver] = make_channel<Stamp>(64);
  std::vector<std::jthread> producers;
  for (std::uint32_t p = 0; p < kProducers; ++p) {
    // The copy is made on this thread while the original still lives, so the sender count cannot
    // touch zero before all producers are started.
    producers.emplace_back([p, policy, s = sender]() mutable {
      for (std::uint32_t i = 0; i < kPerProducer; ++i)
        ASSERT_TRUE(s.offer({p, i}, policy));
    });
  }
  { auto gone = std::move(sender); }
  // Starts at -1 so that sequence 0 counts as newer; hence the signed type, wide enough for any
  // 32-bit sequence.
  std::vector<std::int64_t> last(kProducers, -1);
  std::uint64_t delivered = 0;
  bool in_order = true;
  while (auto stamp = receiver.recv()) {
    std::int64_t& previous = last[stamp->producer];
    // Gaps are allowed, as values may be dropped, but an equal or smaller sequence means a repeat
    // or a reordering.
    in_order = in_order && std::int64_t(stamp->sequence) > previous;
    previous = stamp->sequence;
    ++delivered;
  }
  EXPECT_TRUE(in_order) << "a value arrived twice or out of order";
  // Read after the loop, when every sender is gone, so the counts are final.
  const DropCounts dropped = receiver.dropped();
  EXPECT_EQ(delivered + dropped.total(), std::uint64_t{kProducers} * kPerProducer);
  // The counter of the policy not in use must stay untouched.
  EXPECT_EQ(policy == WhenFull::drop_newest ? dropped.oldest : dropped.newest, 0u);
}

TEST(ChannelTest, EightProducersDropNewest) {
  expect_delivered_plus_dropped_is_sent(WhenFull::drop_newest);
}

TEST(ChannelTest, EightProducersDropOldest) {
  expect_delivered_plus_dropped_is_sent(WhenFull::drop_oldest);
}

TEST(ChannelTest, WaitingProducersLoseNothing) {
  // A capacity of 8 against 80,000 values makes it likely that producers have to wait for room.
  auto [sender, receiver] = make_channel<Stamp>(8);
  std::vector<std::jthread> producers;
  for (std::uint32_t p = 0; p < kProducers; ++p) {
    producers.emplace_back([p, s = sender]() mutable {
      for (std::uint32_t i = 0; i < 10'000; ++i)
        ASSERT_TRUE(s.send({p, i}));
    });
  }
  { auto gone = std::move(sender); }
  std::uint64_t delivered = 0;
  while (receiver.recv())
    ++delivered;
  EXPECT_EQ(delivered, kProducers * 10'000u);
}

TEST(ChannelTest, ClosingTheReceiverEndsEveryProducersSends) {
  for (WhenFull policy : {WhenFull::drop_newest, WhenFull::drop_oldest}) {
    auto [sender, receiver] = make_channel<Stamp>(16);
    std::atomic<int> ended{0};
    std::vector<std::jthread> producers;
    for (std::uint32_t p = 0; p < kProducers; ++p) {
      producers.emplace_back([&ended, p, policy, s = sender]() mutable {
        std::uint32_t i = 0;
        // A full channel is no error for offer, so this loop can end only through the disconnect.
        while (s.offer({p, i++}, policy)) {
        }
        ended.fetch_add(1);
      });
    }
    // Some values flow before the receiver goes away.
    for (int i = 0; i < 100; ++i)
      ASSERT_TRUE(receiver.recv());
    (void)receiver.close();
    producers.clear();  // joins: every producer saw the error and left its loop
    EXPECT_EQ(ended.load(), kProducers);
    // Empty rather than Disconnected: close drained the queue, but the original `sender` is still
    // in scope and keeps the sender count at one.
    EXPECT_EQ(receiver.try_recv().error(), TryRecvError::Empty);
  }
}

}  // namespace
}  // namespace concurrency
