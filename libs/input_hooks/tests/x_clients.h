#pragma once

// Real clients of a test's X server: xev's "Event Tester" window, and what the listener heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "input_hooks/hook_event.h"
#include "platform_testing/child_process.h"

namespace input_hooks::testing {

using namespace std::chrono_literals;

inline std::string run_xdotool(const std::string& display, const std::vector<std::string>& args) {
  const auto done = platform::testing::run_to_end("xdotool", args, {{"DISPLAY", display}});
  EXPECT_EQ(done.status, 0) << done.standard_error;
  return done.standard_output;
}

// The id of the first visible window whose name matches the pattern, once there is one.
inline std::uint64_t window_named(const std::string& display, const std::string& pattern) {
  return std::stoull(
      run_xdotool(display, {"search", "--sync", "--onlyvisible", "--name", pattern}));
}

// xev printing the events of another client's window.
class XevOf {
 public:
  XevOf(const std::string& display, std::uint64_t window)
      : xev_("xev", {"-id", std::to_string(window)}, {{"DISPLAY", display}}) {}

  // Sends until xev prints every text (it may not listen yet at the first sends).
  template <class Send>
  bool shows(Send send, const std::vector<std::string>& texts) {
    for (int k = 0; k < 100; ++k) {
      send();
      xev_.collect_output(std::chrono::milliseconds(200));
      const std::string& seen = xev_.standard_output();
      if (std::ranges::all_of(
              texts, [&](const std::string& t) { return seen.find(t) != std::string::npos; }))
        return true;
    }
    return false;
  }
  const std::string& output() const { return xev_.standard_output(); }

 private:
  platform::testing::ChildProcess xev_;
};

// xev's window at (40, 50), its 2-pixel border included, mapped, with the keyboard focus.
class Xev {
 public:
  explicit Xev(const std::string& display)
      : display_(display), xev_("xev", {"-geometry", "300x200+40+50"}, {{"DISPLAY", display}}) {
    id_ = window_named(display, "^Event Tester$");
    run_xdotool(display, {"windowfocus", "--sync", std::to_string(id_)});
    EXPECT_TRUE(xev_.wait_for_output("FocusIn event", 30s)) << xev_.standard_output();
  }

  std::uint64_t id() const { return id_; }

  // Waits until xev's output from `from` on holds every text; false when it ended or 30 s passed.
  bool printed(const std::vector<std::string>& texts, std::size_t from = 0) {
    const auto all_there = [&] {
      const std::string seen = xev_.standard_output().substr(std::min(from, size()));
      for (const std::string& text : texts) {
        if (seen.find(text) == std::string::npos) return false;
      }
      return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!all_there()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      xev_.collect_output(100ms);
    }
    return true;
  }

  std::size_t size() const { return xev_.standard_output().size(); }
  const std::string& output() const { return xev_.standard_output(); }

 private:
  std::string display_;
  platform::testing::ChildProcess xev_;
  std::uint64_t id_ = 0;
};

// The events a callback heard, to wait on from the test's thread.
class HeardEvents {
 public:
  void add(const HookEvent& event) {
    const std::scoped_lock lock(mutex_);
    events_.push_back(event);
    changed_.notify_all();
  }

  // Waits until an event satisfies `match`; the events up to and including it are taken.
  template <class Match>
  std::vector<HookEvent> take_until(Match match) {
    auto taken = try_take_until(match, 30s);
    EXPECT_TRUE(taken.has_value()) << "the awaited event never came";
    return taken.value_or(std::vector<HookEvent>{});
  }

  template <class Match>
  std::optional<std::vector<HookEvent>> try_take_until(Match match,
                                                       std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    std::vector<HookEvent> taken;
    const bool found = changed_.wait_for(lock, limit, [&] {
      for (std::size_t k = 0; k < events_.size(); ++k) {
        if (match(events_[k])) {
          taken.assign(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
          events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
          return true;
        }
      }
      return false;
    });
    if (!found) return std::nullopt;
    return taken;
  }

  void clear() {
    const std::scoped_lock lock(mutex_);
    events_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HookEvent> events_;
};

}  // namespace input_hooks::testing
