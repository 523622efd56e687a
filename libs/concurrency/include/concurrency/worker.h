#pragma once

// A worker: one named thread, owned. Stopping asks the body to end (its stop token, and the
// optional wake-up for a body blocked outside the token's reach, such as a socket wait) and
// joins it; the destructor stops. A worker never detaches its thread.
//
//   concurrency::Worker capture("capture-1", [sender](std::stop_token stop) {
//     while (!stop.stop_requested()) sender.offer(next_frame(), WhenFull::drop_newest);
//   });

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace concurrency {

struct WorkerOptions {
  // How long the body may take to end once asked; a longer stop is logged as a warning.
  std::chrono::milliseconds stop_time{500};
  // Called once when the stop is asked, before the join.
  std::function<void()> wake;
};

// The thread's name is what the system's thread list shows (15 characters at most).
class Worker {
 public:
  using Body = std::move_only_function<void(std::stop_token)>;

  Worker(std::string name, Body body, WorkerOptions options = {});
  Worker(Worker&&) noexcept = default;
  Worker& operator=(Worker&& other) noexcept;
  ~Worker() { stop(); }

  const std::string& name() const { return name_; }
  bool joinable() const { return thread_.joinable(); }
  std::chrono::milliseconds stop_time() const { return options_.stop_time; }

  // Asks the body to end and joins the thread; true when it ended within the stop time (or had
  // ended already). Later calls do nothing.
  bool stop();

 private:
  std::string name_;
  WorkerOptions options_;
  std::jthread thread_;
};

}  // namespace concurrency
