#pragma once

// The library's side of the bridge runtime: the UI's posting hook, the worker threads every
// asynchronous call runs on, the components with threads of their own that must stop when the
// UI ends, and the injected faults.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "brisel/faults.h"
#include "native_wire/abi.h"

namespace spdlog {
class logger;
}

namespace brisel {

using Bytes = std::vector<std::uint8_t>;

spdlog::logger& log();

// A component with threads of its own. It enrolls when it is made and withdraws, before it joins
// its threads, when it ends; the runtime stops every enrolled component when the UI ends.
class Stoppable {
 public:
  virtual void stop() = 0;

 protected:
  Stoppable() = default;
  ~Stoppable() = default;
  void enroll();
  // Waits for a shutdown in progress.
  void withdraw();
};

class Runtime {
 public:
  static Runtime& instance();

  // Keeps the UI's posting hook, reads the injected faults and starts the workers.
  void start(TarnXrPostMessage post);
  // Stops every enrolled component and the workers (queued calls are dropped); nothing is
  // posted afterwards until the next start.
  void shutdown();

  // Hands one message to the UI; false when it was not taken or the runtime is stopped.
  bool post(std::int64_t port, const Bytes& message) const;
  // Runs the job on a worker; false when the runtime is stopped (the job is dropped).
  bool run(std::function<void()> job);
  // Waits that long, or less when the runtime stops; false when it stopped.
  bool pause(std::chrono::milliseconds duration);
  Fault fault_for(std::int32_t function_id) const;

  void enroll(Stoppable* component);
  void withdraw(Stoppable* component);

 private:
  Runtime() = default;
  void work();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  TarnXrPostMessage post_ = nullptr;
  bool running_ = false;
  Faults faults_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;

  std::mutex components_mutex_;
  std::vector<Stoppable*> components_;
};

}  // namespace brisel
