/*
 * Checks the channel from both ends: order of values, behaviour when full, and how each side
 * learns that the other is gone. The threaded tests sleep briefly so that the other thread can
 * reach its wait first. Handles are dropped by moving them into a local that dies at the end of
 * its block.
 */
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ar_drivers/channel.h"

namespace ar_drivers {
namespace {

using namespace std::chrono_literals;

TEST(ChannelTest, ValuesArriveInOrder) {
  auto [sender, receiver] = make_channel<std::string>(4);
  ASSERT_TRUE(sender.send("a"));
  ASSERT_TRUE(sender.try_send("b"));
  EXPECT_EQ(receiver.try_recv().value(), "a");
  EXPECT_EQ(receiver.recv_timeout(0ms).value(), "b");
  EXPECT_EQ(receiver.try_recv().error(), TryRecvError::Empty);
  EXPECT_EQ(receiver.recv_timeout(5ms).error(), RecvError::Timeout);
}

TEST(ChannelTest, AFullBoundedChannelRefusesOrMakesTheSenderWait) {
  auto [sender, receiver] = make_channel<int>(2);
  ASSERT_TRUE(sender.try_send(1));
  ASSERT_TRUE(sender.try_send(2));
  EXPECT_EQ(sender.try_send(3).error(), TrySendError::Full);

  // The queue holds 1 and 2, so this send cannot finish until recv takes the 1; the 3 then goes in
  // behind the 2.
  std::thread blocked([&sender] { EXPECT_TRUE(sender.send(3)); });
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(receiver.recv().value(), 1);
  blocked.join();
  EXPECT_EQ(receiver.recv().value(), 2);
  EXPECT_EQ(receiver.recv().value(), 3);
}

TEST(ChannelTest, DroppingTheLastSenderDisconnectsAfterTheQueuedValues) {
  auto [sender, receiver] = make_unbounded_channel<int>();
  {
    Sender<int> copy = sender;
    ASSERT_TRUE(copy.send(1));
  }
  { auto gone = std::move(sender); }
  // A value queued before the last sender went is still delivered; Disconnected shows up once the
  // queue is empty.
  EXPECT_EQ(receiver.recv().value(), 1);
  EXPECT_EQ(receiver.recv().error(), RecvError::Disconnected);
  EXPECT_EQ(receiver.try_recv().error(), TryRecvError::Disconnected);
}

TEST(ChannelTest, DroppingTheReceiverWakesAWaitingSender) {
  auto channel = make_channel<int>(1);
  auto sender = std::move(channel.first);
  ASSERT_TRUE(sender.send(1));
  std::thread blocked([&sender] { EXPECT_EQ(sender.send(2).error(), SendError::Disconnected); });
  std::this_thread::sleep_for(10ms);
  { auto gone = std::move(channel.second); }
  blocked.join();
  EXPECT_EQ(sender.try_send(3).error(), TrySendError::Disconnected);
}

TEST(ChannelTest, AWaitingReceiverWakesWhenTheSendersGo) {
  auto [sender, receiver] = make_channel<int>(1);
  std::thread dropper([s = std::move(sender)]() mutable {
    std::this_thread::sleep_for(10ms);
    auto gone = std::move(s);
  });
  // The 10 s limit is a backstop: the wait should end after about 10 ms, with Disconnected and not
  // Timeout.
  EXPECT_EQ(receiver.recv_timeout(10s).error(), RecvError::Disconnected);
  dropper.join();
}

TEST(ChannelTest, ManyProducersLoseNothing) {
  auto [sender, receiver] = make_channel<int>(8);
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([s = sender] mutable {
      for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(s.send(1));
    });
  }
  { auto gone = std::move(sender); }
  int total = 0;
  // The loop ends when recv reports an error, so the original sender must be gone by now;
  // otherwise recv would wait forever after the producers finish.
  while (auto value = receiver.recv())
    total += *value;
  for (auto& producer : producers)
    producer.join();
  EXPECT_EQ(total, 4000);
}

}  // namespace
}  // namespace ar_drivers
