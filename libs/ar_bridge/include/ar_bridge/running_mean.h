#pragma once

// The mean of every sample of a calibration run, kept as a running sum in double precision (no
// allocation per sample; a float sum of 5000 samples loses the fifth digit).

#include <cstddef>

namespace ar_bridge {

// `Sum` is the double-precision twin of `T` (glm::dvec3 for glm::vec3); `zero` the sum of none.
template <class T, class Sum>
class RunningMean {
 public:
  explicit RunningMean(Sum zero) : zero_(zero), sum_(zero) {}

  void push(const T& value) {
    sum_ = sum_ + Sum(value);
    ++size_;
  }
  void clear() {
    sum_ = zero_;
    size_ = 0;
  }
  std::size_t size() const { return size_; }

  // The component-wise mean; only for a non-empty run.
  T mean() const { return T(sum_ / static_cast<double>(size_)); }

 private:
  Sum zero_;
  Sum sum_;
  std::size_t size_ = 0;
};

}  // namespace ar_bridge
