#pragma once

// The loop the UI's bridge work runs on: replies and stream items posted from the library's
// threads are handed to it and run there, one after another.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tarn::native {

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // From any thread; the job runs on the loop.
  virtual void post(std::function<void()> job) = 0;
  // Runs the loop until `done` holds, or `timeout` has passed (false then). Start-up waits for
  // the library this way; so do tests.
  virtual bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;
};

// A loop of its own: a queue the caller of run_until drains.
class QueueEventLoop final : public EventLoop {
 public:
  void post(std::function<void()> job) override;
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
  // Runs what is queued now; gives how many jobs ran.
  std::size_t run_pending();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> jobs_;
};

}  // namespace tarn::native
