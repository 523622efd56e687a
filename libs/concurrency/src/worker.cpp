/*
 * Runs a body on one owned thread and ends it in a fixed order: request the stop, call the
 * wake-up, join. Destruction and move assignment both go through the same stop, so a running
 * thread is never left behind.
 */
#include "concurrency/worker.h"

#include <pthread.h>

#include <spdlog/spdlog.h>

#include "logging/log_target.h"

namespace concurrency {

namespace {
spdlog::logger& worker_log() {
  static spdlog::logger& log = logging::log_target("concurrency::worker");
  return log;
}
}  // namespace

Worker::Worker(std::string name, Body body, WorkerOptions options)
    : name_(std::move(name)), options_(std::move(options)), thread_(std::move(body)) {
  // Named from here, so the thread carries its name once the constructor returns.
  (void)pthread_setname_np(thread_.native_handle(), name_.substr(0, 15).c_str());
}

Worker& Worker::operator=(Worker&& other) noexcept {
  if (this != &other) {
    // The old thread must end while its own wake-up is still in options_; the jthread assignment
    // below would join without calling it.
    stop();
    name_ = std::move(other.name_);
    options_ = std::move(other.options_);
    thread_ = std::move(other.thread_);
  }
  return *this;
}

bool Worker::stop() {
  if (!thread_.joinable()) return true;
  const auto asked = std::chrono::steady_clock::now();
  thread_.request_stop();
  // Comes after the stop request, so a body that wakes here already sees it.
  if (options_.wake) options_.wake();
  thread_.join();
  const auto took = std::chrono::steady_clock::now() - asked;
  // The limit is only measured: the join above waits however long the body takes.
  if (took <= options_.stop_time) return true;
  worker_log().warn("Worker thread {} took {} ms to stop (allowed {} ms)", name_,
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count(),
                    options_.stop_time.count());
  return false;
}

}  // namespace concurrency
