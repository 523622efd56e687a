#include "concurrency/worker.h"

#include <dirent.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "concurrency/channel.h"

namespace concurrency {
namespace {

// The names of this process's threads, from the system's thread list.
std::multiset<std::string> thread_names() {
  std::multiset<std::string> names;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return names;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    names.insert(name);
  }
  closedir(tasks);
  return names;
}

TEST(WorkerTest, TheThreadCarriesItsNameAndIsJoinedWhenTheWorkerGoes) {
  std::atomic<bool> started{false};
  {
    Worker worker("test-worker", [&started](std::stop_token stop) {
      started.store(true);
      while (!stop.stop_requested())
        std::this_thread::yield();
    });
    while (!started.load())
      std::this_thread::yield();
    EXPECT_EQ(thread_names().count("test-worker"), 1u);
  }
  EXPECT_EQ(thread_names().count("test-worker"), 0u);
}

TEST(WorkerTest, TheWakeUpFreesABodyBlockedOutsideItsStopToken) {
  auto [sender, receiver] = make_channel<int>(1);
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
  EXPECT_EQ(thread_names().count("moved-worker"), 0u);
}

}  // namespace
}  // namespace concurrency
