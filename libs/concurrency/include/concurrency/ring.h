#pragma once

// A first-in first-out ring that grows up to a limit: the storage of the channels. Values sit in
// slots that are reused, so a ring that has reached its working size no longer allocates.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace concurrency {

template <class T>
class Ring {
 public:
  // Holds at most `limit` values (at least one); starts with room for `initial`.
  explicit Ring(std::size_t limit, std::size_t initial = 16)
      : limit_(limit == 0 ? 1 : limit), slots_(std::min(limit_, initial == 0 ? 1 : initial)) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == limit_; }
  std::size_t limit() const { return limit_; }

  // False when the ring holds `limit` values already.
  bool push_back(T value) {
    if (full()) return false;
    if (count_ == slots_.size()) grow();
    slots_[(head_ + count_) % slots_.size()].emplace(std::move(value));
    ++count_;
    return true;
  }
  // The ring must not be empty.
  T pop_front() {
    std::optional<T>& slot = slots_[head_];
    T value = std::move(*slot);
    slot.reset();
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return value;
  }
  void clear() {
    while (!empty())
      (void)pop_front();
  }

 private:
  void grow() {
    const std::size_t size = slots_.size();
    std::vector<std::optional<T>> larger(size > limit_ / 2 ? limit_ : size * 2);
    for (std::size_t i = 0; i < count_; ++i)
      larger[i] = std::move(slots_[(head_ + i) % size]);
    slots_ = std::move(larger);
    head_ = 0;
  }

  std::size_t limit_;
  std::vector<std::optional<T>> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace concurrency
