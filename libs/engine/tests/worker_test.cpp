/*
 * Runs real threads as resources of an App and checks that their values arrive as messages and
 * that the threads end with the resource. The worker offers numbers to a channel, the receiving
 * end is drained into messages in PreUpdate, and record() collects them in Update of the same
 * frame. The tests then end the worker by removing the resource, by an app exit or by destroying
 * the App. Threads are looked up by name, so each test gives its worker a name of its own.
 */
#include "engine/worker.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "concurrency_testing/thread_names.h"
#include "engine/engine.h"
#include "logging_testing/log_capture.h"

namespace worker_test {

using namespace engine;
using namespace std::chrono_literals;
using concurrency::testing::threads_named;

// A worker that counts up on a channel until it is asked to stop.
struct Counting {
  concurrency::Worker worker;
};

Counting counting_worker(const std::string& name, concurrency::Sender<int> sender) {
  // The thread's function owns the sender, so the sending end of the channel goes away together
  // with the worker.
  return {concurrency::Worker(name,
                              [sender = std::move(sender)](std::stop_token stop) mutable {
                                int next = 0;
                                while (!stop.stop_requested()) {
                                  // next advances only when the channel took the value, so a
                                  // refused number is offered again and none is skipped. After 99
                                  // the loop idles until the stop request, which keeps the thread
                                  // alive for the tests that end it.
                                  if (next < 100 &&
                                      sender.offer(next, concurrency::WhenFull::drop_newest))
                                    ++next;
                                  std::this_thread::yield();
                                }
                              },
                              {.stop_time = 10s})};
}

struct Received {
  std::vector<int> values;
};
void record(MessageReader<int> numbers, ResMut<Received> received) {
  for (int n : numbers.read())
    received->values.push_back(n);
}

App app_with_worker(const std::string& name) {
  App app;
  // Room for 1000 is more than the 100 values sent, so the worker can finish sending even if no
  // frame drains the channel meanwhile.
  auto [sender, receiver] = concurrency::make_channel<int>(1000);
  add_worker_resource(app, counting_worker(name, std::move(sender)));
  add_channel_messages(app, PreUpdate, std::move(receiver));
  app.init_resource<Received>().add_systems(Update, fn<record>);
  return app;
}

// Frames until the worker's values have all arrived.
void update_until_all_arrived(App& app) {
  // How many frames this takes depends on the thread's pace, so the tests wait for the count of
  // values and not for a number of updates.
  while (app.world().resource<Received>().values.size() < 100)
    app.update();
}

// A joined thread leaves the process's task list a moment after the join returns: wait for that.
bool thread_is_gone(const std::string& name) {
  // The deadline turns a thread that never ends into a failed expectation instead of a hanging
  // test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (threads_named(name) != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(Workers, TheChannelFeedsMessagesEachValueOnceInOrder) {
  App app = app_with_worker("feeding-worker");
  update_until_all_arrived(app);
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i)
    expected[i] = i;
  EXPECT_EQ(app.world().resource<Received>().values, expected);
}

TEST(Workers, RemovingTheResourceMidRunJoinsTheThread) {
  // Capturing starts before the worker exists, so a message logged while it stops can't be missed.
  logging::testing::LogCapture logs;
  App app = app_with_worker("removed-worker");
  update_until_all_arrived(app);
  EXPECT_EQ(threads_named("removed-worker"), 1u);
  // Removal goes through Commands inside a running schedule. It takes effect within the next
  // update, and dropping Counting there ends its Worker.
  app.add_systems(Update,
                  named("remove", [](Commands commands) { commands.remove_resource<Counting>(); }));
  app.update();
  EXPECT_FALSE(app.world().has_resource<Counting>());
  EXPECT_TRUE(thread_is_gone("removed-worker"));
  app.update();  // the channel's sender is gone; draining goes on quietly
  EXPECT_TRUE(logs.texts("concurrency::worker").empty()) << "stopped later than its stop time";
}

TEST(Workers, AnAppExitStopsTheWorkerInThatFrame) {
  App app = app_with_worker("exiting-worker");
  update_until_all_arrived(app);
  // The request is already waiting when run() starts. The App is still alive afterwards, so the
  // resource must have been removed by the exit itself and not by the App's destructor.
  app.world().write_message(AppExit::success());
  EXPECT_EQ(app.run(), AppExit::success());
  EXPECT_FALSE(app.world().has_resource<Counting>());
  EXPECT_TRUE(thread_is_gone("exiting-worker"));
}

TEST(Workers, NoThreadOutlivesTheApp) {
  // Comparing the total as well finds threads that the App started under other names.
  const std::size_t before = concurrency::testing::thread_names().size();
  {
    // The inner block destroys the App before the counts below are taken.
    App app = app_with_worker("outlive-worker");
    app.update();
    EXPECT_EQ(threads_named("outlive-worker"), 1u);
  }
  EXPECT_EQ(threads_named("outlive-worker"), 0u);
  EXPECT_EQ(concurrency::testing::thread_names().size(), before);
}

}  // namespace worker_test
