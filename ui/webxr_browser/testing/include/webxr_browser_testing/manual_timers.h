/*
 * Replaces real timers in tests with a clock that moves only in advance. once and every both store
 * an Entry under a fresh id and return a Handle; destroying the Handle cancels the timer. The
 * ManualTimers object must outlive its handles, since they refer back to it.
 */
#pragma once

// Timers that run only when the test moves the clock.

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "webxr_browser/timer_source.h"

namespace webxr::testing {

class ManualTimers : public WebxrTimerSource {
 public:
  using ms = std::chrono::milliseconds;

  std::unique_ptr<WebxrTimer> once(ms after, std::function<void()> fire) override {
    return add(after, ms(0), std::move(fire));
  }
  std::unique_ptr<WebxrTimer> every(ms period, std::function<void()> tick) override {
    return add(period, period, std::move(tick));
  }

  // Fires every timer due up to now + `step`, in time order.
  void advance(ms step) {
    const ms until = now_ + step;
    // The earliest timer is looked up anew each round because a callback may add or cancel timers.
    // An every(10ms) advanced by 25ms fires at 10 and 20, and the clock ends at 25 with 5ms to go.
    while (true) {
      auto next =
          std::ranges::min_element(entries_, {}, [](auto& each) { return each.second->due; });
      if (next == entries_.end() || next->second->due > until) break;
      auto entry = next->second;
      // The clock stands at the due time during the callback, so a timer started there counts from
      // that moment.
      now_ = entry->due;
      // Rescheduled or erased before firing, so the callback already sees the new state. A zero
      // period marks a timer that fires once.
      if (entry->period.count() > 0) {
        entry->due += entry->period;
      } else {
        entries_.erase(next);
      }
      auto fire = entry->fire;  // the handle may go inside
      fire();
    }
    now_ = until;
  }
  std::size_t running() const { return entries_.size(); }
  // How long each running timer has still to go, soonest first.
  std::vector<ms> remaining() const {
    std::vector<ms> out;
    for (const auto& [id, entry] : entries_)
      out.push_back(entry->due - now_);
    std::ranges::sort(out);
    return out;
  }

 private:
  struct Entry {
    ms due;
    ms period;
    std::function<void()> fire;
  };
  class Handle : public WebxrTimer {
   public:
    Handle(ManualTimers& owner, int id) : owner_(owner), id_(id) {}
    // Erasing an id that has already fired does nothing, and ids are not reused, so a late handle
    // can't cancel another timer.
    ~Handle() override { owner_.entries_.erase(id_); }

   private:
    ManualTimers& owner_;
    int id_;
  };

  std::unique_ptr<WebxrTimer> add(ms after, ms period, std::function<void()> fire) {
    const int id = next_id_++;
    entries_[id] = std::make_shared<Entry>(Entry{now_ + after, period, std::move(fire)});
    return std::make_unique<Handle>(*this, id);
  }

  ms now_{0};
  int next_id_ = 1;
  std::map<int, std::shared_ptr<Entry>> entries_;
};

}  // namespace webxr::testing
