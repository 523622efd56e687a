/*
 * Splits the image into runs of pixels, hands them to the thread pool and computes each pixel from
 * the input, the slopes and the skip. Within a pixel the channels go through 16-byte vectors and
 * the leftovers through plain floats, both by the same generic lambda, so there is one formula to
 * change. Tiles write disjoint pixels of the output and only read the struct, so they need no
 * locking.
 */
#include "residual_kernel.h"

#include <algorithm>
#include <cstring>

namespace hand_detection {
namespace {

using Lanes = float __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);

template <typename T>
T load(const float* p) {
  // The copy lets p sit at any float, such as s0 + c, with no 16-byte alignment needed.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void store(float* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

template <typename T>
T prelu(T x, T slope) {
  // For Lanes the comparison and the choice work lane by lane, so the signs may differ within one
  // vector.
  return x < T{} ? x * slope : x;
}

template <typename T>
T maximum(T a, T b) {
  return a > b ? a : b;
}

// f<T>(c) for channels [first, last): four at a time, then one by one.
template <typename F>
void each_channel(std::size_t first, std::size_t last, F f) {
  std::size_t c = first;
  for (; c + kLanes <= last; c += kLanes)
    f.template operator()<Lanes>(c);
  for (; c < last; ++c)
    f.template operator()<float>(c);
}

// Enough tiles for every thread, none smaller than a few pixels.
constexpr std::size_t kTilesPerThread = 4;
constexpr std::size_t kMinimumTile = 4;

}  // namespace

void ResidualKernel::run_pixels(std::size_t first, std::size_t count) const {
  // Channels from c_skip on have no skip value: with 48 channels and a skip of 32, the last 16 get
  // the PReLU alone. For Order::Prelu that is the whole pixel.
  const std::size_t c_skip = order == Order::Prelu ? 0 : skip_channels;
  const std::size_t skip_width = 2 * width;
  for (std::size_t p = first; p < first + count; ++p) {
    const float* a_p = a + p * channels;
    float* out_p = out + p * channels;
    if (pooled) {
      const std::size_t row = p / width, column = p % width;
      // With width 12, pixel 14 is row 1, column 2; its skip block starts at pixel 2 * 24 + 4 = 52
      // and covers 52, 53, 76 and 77.
      const float* s0 = skip + ((2 * row) * skip_width + 2 * column) * skip_channels;
      const float* s1 = s0 + skip_channels;
      const float* s2 = s0 + skip_width * skip_channels;
      const float* s3 = s2 + skip_channels;
      each_channel(0, c_skip, [&]<typename T>(std::size_t c) {
        const T s = maximum(maximum(load<T>(s0 + c), load<T>(s1 + c)),
                            maximum(load<T>(s2 + c), load<T>(s3 + c)));
        store(out_p + c, prelu(load<T>(a_p + c) + s, load<T>(slopes + c)));
      });
    } else if (order == Order::AddThenPrelu) {
      const float* s = skip + p * skip_channels;
      each_channel(0, c_skip, [&]<typename T>(std::size_t c) {
        store(out_p + c, prelu(load<T>(a_p + c) + load<T>(s + c), load<T>(slopes + c)));
      });
    } else if (order == Order::PreluThenAdd) {
      const float* s = skip + p * skip_channels;
      each_channel(0, c_skip, [&]<typename T>(std::size_t c) {
        store(out_p + c, prelu(load<T>(a_p + c), load<T>(slopes + c)) + load<T>(s + c));
      });
    } else if (order == Order::Add) {
      const float* s = skip + p * skip_channels;
      each_channel(0, c_skip, [&]<typename T>(std::size_t c) {
        store(out_p + c, load<T>(a_p + c) + load<T>(s + c));
      });
      // Adding a zero skip leaves the input as it is, and this order must not reach the PReLU
      // below.
      std::copy(a_p + c_skip, a_p + channels, out_p + c_skip);
      continue;
    }
    each_channel(c_skip, channels, [&]<typename T>(std::size_t c) {
      store(out_p + c, prelu(load<T>(a_p + c), load<T>(slopes + c)));
    });
  }
}

void ResidualKernel::run(pthreadpool_t pool) const {
  const std::size_t pixels = height * width;
  const std::size_t threads = std::max<std::size_t>(1, pthreadpool_get_threads_count(pool));
  // Rounded up: 2304 pixels on 4 threads give 16 tiles of 144, while 36 pixels would give tiles of
  // 3 and get 4.
  const std::size_t tile = std::max(
      kMinimumTile, (pixels + threads * kTilesPerThread - 1) / (threads * kTilesPerThread));
  pthreadpool_parallelize_1d_tile_1d(
      pool,
      [](void* context, std::size_t first, std::size_t count) {
        static_cast<const ResidualKernel*>(context)->run_pixels(first, count);
      },
      const_cast<ResidualKernel*>(this), pixels, tile, 0);
}

}  // namespace hand_detection
