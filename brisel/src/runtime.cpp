#include "brisel/runtime.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>

#include <spdlog/logger.h>

#include "logging/log_target.h"

namespace brisel {
namespace {

constexpr int kWorkers = 4;

}  // namespace

spdlog::logger& log() {
  return logging::log_target("brisel");
}

void Stoppable::enroll() {
  Runtime::instance().enroll(this);
}
void Stoppable::withdraw() {
  Runtime::instance().withdraw(this);
}

Runtime& Runtime::instance() {
  // Never destroyed: the UI may tell it to shut down from its own exit handlers, after this
  // library's statics are gone.
  static Runtime* runtime = new Runtime;
  return *runtime;
}

void Runtime::start(TarnXrPostMessage post) {
  Faults faults;
  if (const char* text = std::getenv(kFaultsVariable)) {
    auto parsed = parse_faults(text);
    if (parsed) {
      faults = std::move(*parsed);
    } else {
      log().error("{} ignored: {}", kFaultsVariable, parsed.error());
    }
  }
  std::lock_guard lock(mutex_);
  post_ = post;
  faults_ = std::move(faults);
  if (running_) return;
  running_ = true;
  for (int i = 0; i < kWorkers; ++i) {
    workers_.emplace_back([this, i] {
      const std::string name = "brisel-work-" + std::to_string(i);
      pthread_setname_np(pthread_self(), name.c_str());
      work();
    });
  }
}

void Runtime::shutdown() {
  {
    std::lock_guard lock(components_mutex_);
    for (Stoppable* component : components_)
      component->stop();
  }
  std::vector<std::thread> workers;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    post_ = nullptr;
    workers = std::move(workers_);
    workers_.clear();
    dropped.swap(jobs_);
  }
  changed_.notify_all();
  for (auto& worker : workers)
    worker.join();
}

bool Runtime::post(std::int64_t port, const Bytes& message) const {
  TarnXrPostMessage post;
  {
    std::lock_guard lock(mutex_);
    post = running_ ? post_ : nullptr;
  }
  return post && post(port, message.data(), static_cast<std::int32_t>(message.size()));
}

bool Runtime::run(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return false;
    jobs_.push_back(std::move(job));
  }
  changed_.notify_one();
  return true;
}

bool Runtime::pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, duration, [&] { return !running_; });
}

Fault Runtime::fault_for(std::int32_t function_id) const {
  std::lock_guard lock(mutex_);
  const auto found = faults_.find(function_id);
  return found == faults_.end() ? Fault{} : found->second;
}

void Runtime::enroll(Stoppable* component) {
  std::lock_guard lock(components_mutex_);
  components_.push_back(component);
}

void Runtime::withdraw(Stoppable* component) {
  std::lock_guard lock(components_mutex_);
  std::erase(components_, component);
}

void Runtime::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !running_ || !jobs_.empty(); });
      if (!running_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace brisel
