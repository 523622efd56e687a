#pragma once

// The newest samples of a calibration run, at most N, kept in place (no allocation per sample).

#include <array>
#include <cstddef>

namespace ar_bridge {

template <class T, std::size_t N>
class RecentSamples {
 public:
  // Past N entries the oldest one goes.
  void push(const T& value) {
    samples_[next_] = value;
    next_ = (next_ + 1) % N;
    if (size_ < N) ++size_;
  }
  void clear() { size_ = next_ = 0; }
  std::size_t size() const { return size_; }

  // The component-wise mean, starting the sum from `zero`; only for a non-empty list.
  T mean(T zero) const {
    for (std::size_t i = 0; i < size_; ++i)
      zero = zero + samples_[i];
    return zero * (1.0f / static_cast<float>(size_));
  }

 private:
  std::array<T, N> samples_{};
  std::size_t size_ = 0;
  std::size_t next_ = 0;
};

}  // namespace ar_bridge
