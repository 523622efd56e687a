#pragma once

// A residual add, a PReLU or both in one pass, between two XNNPACK runtimes on the same thread
// pool: the packaged XNNPACK runs a same-shape add on one thread, reading what the others wrote.

#include <pthreadpool.h>

#include <cstddef>

namespace hand_detection {

struct ResidualKernel {
  enum class Order { Prelu, AddThenPrelu, PreluThenAdd, Add };

  // out = prelu(a), prelu(a + skip), prelu(a) + skip or a + skip; all NHWC, `channels` per pixel.
  const float* a = nullptr;
  const float* slopes = nullptr;
  float* out = nullptr;
  std::size_t height = 0, width = 0, channels = 0;
  Order order = Order::Prelu;
  // The skip has `skip_channels` <= channels (the rest are zeros) and, when pooled (AddThenPrelu
  // only), twice the height and width: its 2 x 2 maximum is taken.
  const float* skip = nullptr;
  std::size_t skip_channels = 0;
  bool pooled = false;

  void run(pthreadpool_t pool) const;
  // Pixels [first, first + count).
  void run_pixels(std::size_t first, std::size_t count) const;
};

}  // namespace hand_detection
