/*
 * Checks that a Worker runs its body on a named thread, stops it and joins it, also after a move
 * or when the body is blocked. The tests see the thread from outside by counting the threads of
 * its name, and from inside through atomics the body sets. Each atomic is declared before its
 * worker and so outlives the thread.
 */
#include "concurrency/worker.h"

#include <atomic>
#include <optional>

#include <gtest/gtest.h>

#include "concurrency/channel.h"
#include "concurrency_testing/thread_names.h"

namespace concurrency {
namespace {

using testing::threads_named;

TEST(WorkerTest, TheThreadCarriesItsNameAndIsJoinedWhenTheWorkerGoes) {
  std::atomic<bool> started{false};
  {
    Worker worker("test-worker", [&started](std::stop_token stop) {
      started.store(true);
      while (!stop.stop_requested())
        std::this_thread::yield();
    });
    // Without this wait the threads could be counted before the body has begun.
    while (!started.load())
      std::this_thread::yield();
    EXPECT_EQ(threads_named("test-worker"), 1u);
  }
  EXPECT_EQ(threads_named("test-worker"), 0u);
}

TEST(WorkerTest, TheWakeUpFreesABodyBlockedOutsideItsStopToken) {
  auto [sender, receiver] = make_channel<int>(1);
  // The optional lets the wake-up destroy the sender, which ends the recv loop.
  std::optional<Sender<int>> wake_sender(std::move(sender));
  std::atomic<bool> ended{false};
  Worker worker("blocked-worker",
                [&ended, r = std::move(receiver)](std::stop_token) mutable {
                  while (r.recv()) {
                  }
                  ended.store(true);
                },
                {.wake = [&wake_sender] { wake_sender.reset(); }});
  EXPECT_TRUE(worker.joinable());
  worker.stop();
  // Already true here, as stop returned after the body had ended.
  EXPECT_TRUE(ended.load());
  EXPECT_FALSE(worker.joinable());
  EXPECT_TRUE(worker.stop());  // again: nothing to do
}

TEST(WorkerTest, AMovedWorkerStillOwnsItsThread) {
  std::atomic<int> runs{0};
  Worker first("moved-worker", [&runs](std::stop_token stop) {
    runs.fetch_add(1);
    while (!stop.stop_requested())
      std::this_thread::yield();
  });
  Worker second = std::move(first);
  EXPECT_FALSE(first.joinable());
  EXPECT_TRUE(second.joinable());
  EXPECT_EQ(second.name(), "moved-worker");
  second.stop();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(threads_named("moved-worker"), 0u);
}

}  // namespace
}  // namespace concurrency
