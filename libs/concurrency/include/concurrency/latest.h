#pragma once

// A latest-value slot: a writer publishes values, a reader sees the newest one. Publishing
// replaces what was not read yet, so a slow reader skips values instead of queueing them, and it
// never sees a value older than one it has seen.

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace concurrency {

template <class T>
class Latest {
 public:
  void publish(T value) {
    std::lock_guard lock(mutex_);
    value_.emplace(std::move(value));
    ++version_;
  }

  // The newest value when it was published since the last take; the slot is then empty.
  std::optional<T> take() {
    std::lock_guard lock(mutex_);
    std::optional<T> taken = std::move(value_);
    value_.reset();
    return taken;
  }

  // A copy of the newest value when it is newer than `seen` (a version from an earlier read,
  // 0 at first), with its version.
  std::optional<std::pair<T, std::uint64_t>> read_newer(std::uint64_t seen) const {
    std::lock_guard lock(mutex_);
    if (!value_ || version_ <= seen) return std::nullopt;
    return std::pair<T, std::uint64_t>(*value_, version_);
  }

  // How many values were published so far.
  std::uint64_t version() const {
    std::lock_guard lock(mutex_);
    return version_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<T> value_;
  std::uint64_t version_ = 0;
};

}  // namespace concurrency
