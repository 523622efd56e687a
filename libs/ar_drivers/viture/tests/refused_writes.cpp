/*
 * Wraps an opened device so that each write is first recorded, then either refused or passed on,
 * while reads and the blocking mode go straight through. The wrapped devices and the back end
 * share one state object, which is where attempts() finds the writes.
 */
#include "refused_writes.h"

namespace ar_drivers::viture::testing {
namespace {

template <class State>
class Gate final : public HidDevice {
 public:
  Gate(std::unique_ptr<HidDevice> inner, std::shared_ptr<State> state)
      : inner_(std::move(inner)), state_(std::move(state)) {}

  HidResult<std::size_t> write(std::span<const std::uint8_t> data) override {
    {
      std::lock_guard lock(state_->mutex);
      state_->attempts.emplace_back(data.begin(), data.end());
    }
    // Asked after the lock is released, so a predicate that itself calls attempts() does not
    // deadlock.
    if (state_->refuses(data)) return std::unexpected(HidError::other("write refused"));
    return inner_->write(data);
  }
  HidResult<std::size_t> read_timeout(std::span<std::uint8_t> buffer,
                                      std::int32_t timeout_ms) override {
    return inner_->read_timeout(buffer, timeout_ms);
  }
  HidResult<void> set_blocking_mode(bool blocking) override {
    return inner_->set_blocking_mode(blocking);
  }

 private:
  std::unique_ptr<HidDevice> inner_;
  std::shared_ptr<State> state_;
};

}  // namespace

std::vector<ar_drivers::testing::Report> RefusedWrites::attempts() const {
  std::lock_guard lock(state_->mutex);
  return state_->attempts;
}

HidResult<std::unique_ptr<HidDevice>> RefusedWrites::wrap(
    HidResult<std::unique_ptr<HidDevice>> opened) const {
  // A failed open keeps its own error and gets no wrapper.
  if (!opened) return opened;
  return std::make_unique<Gate<State>>(std::move(*opened), state_);
}

}  // namespace ar_drivers::viture::testing
