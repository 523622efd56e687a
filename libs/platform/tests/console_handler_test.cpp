// The console-signal handler with real signals.

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <vector>

#include "platform/console_handler.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Passes the callback's thread names to the test: record runs on the handler's thread while
// wait_for blocks the test's, with the mutex guarding the list between them.
struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> threads;

  void record() {
    // Linux limits thread names to 15 bytes and a zero; "console-signal" takes 14.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard lock(mutex);
    threads.emplace_back(name);
    changed.notify_all();
  }
  // The count is the total since the start, not the number of new calls, so the test waits for 1
  // and then 2.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return threads.size() >= count; });
  }
};

// The handler is installed once per process, so the whole course is one test.
TEST(ConsoleSignalHandler, SignalsRunTheCallbackOnItsOwnThreadAndNoLongerEndTheProcess) {
  // Being static, it can be used by a lambda without captures and outlives the test body, after
  // which the handler is still installed.
  static Calls calls;
  ASSERT_TRUE(install_console_handler([] { calls.record(); }));
  EXPECT_FALSE(install_console_handler([] { ADD_FAILURE() << "a second callback ran"; }));

  ASSERT_EQ(std::raise(SIGINT), 0);
  ASSERT_TRUE(calls.wait_for(1));
  ASSERT_EQ(std::raise(SIGTERM), 0);
  ASSERT_TRUE(calls.wait_for(2));
  EXPECT_EQ(calls.threads, (std::vector<std::string>{"console-signal", "console-signal"}));
}

}  // namespace
}  // namespace platform
