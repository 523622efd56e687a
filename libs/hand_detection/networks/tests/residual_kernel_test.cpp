/*
 * Compares ResidualKernel::run with a plain scalar loop over the same inputs. Each entry of the
 * case table fixes an order of operations, the sizes and whether the skip is pooled. The
 * parameterised test draws its inputs from a fixed seed, runs the kernel on a thread pool and
 * expects exactly what reference() computes.
 */
#include "residual_kernel.h"

#include <gtest/gtest.h>
#include <pthreadpool.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace hand_detection {
namespace {

using Order = ResidualKernel::Order;

struct Case {
  const char* name;
  Order order;
  std::size_t height, width, channels, skip_channels;
  bool pooled;
};

// Channel counts that are not multiples of the kernel's lanes, skips narrower than the output,
// and more pixels than tiles divide evenly.
constexpr Case kCases[] = {
    {"prelu", Order::Prelu, 3, 5, 7, 0, false},
    {"add_then_prelu", Order::AddThenPrelu, 5, 3, 9, 9, false},
    {"add_then_prelu_padded", Order::AddThenPrelu, 4, 7, 10, 5, false},
    {"pooled_padded", Order::AddThenPrelu, 3, 5, 12, 6, true},
    {"pooled_full", Order::AddThenPrelu, 6, 6, 8, 8, true},
    {"prelu_then_add", Order::PreluThenAdd, 7, 3, 6, 6, false},
    {"add", Order::Add, 5, 5, 11, 11, false},
    {"add_padded", Order::Add, 2, 9, 8, 3, false},
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of raw bytes.
void PrintTo(const Case& k, std::ostream* os) {
  *os << k.name;
}

float prelu(float x, float slope) {
  return x < 0.0f ? x * slope : x;
}

// The same arithmetic one value at a time.
std::vector<float> reference(const Case& k, const std::vector<float>& a,
                             const std::vector<float>& skip, const std::vector<float>& slopes) {
  std::vector<float> out(a.size());
  const std::size_t skip_width = k.pooled ? 2 * k.width : k.width;
  // Indexes the skip at its own resolution and channel count: with pooling, its rows are twice as
  // wide as the output's.
  auto skip_at = [&](std::size_t y, std::size_t x, std::size_t c) {
    return skip[(y * skip_width + x) * k.skip_channels + c];
  };
  for (std::size_t y = 0; y < k.height; ++y)
    for (std::size_t x = 0; x < k.width; ++x)
      for (std::size_t c = 0; c < k.channels; ++c) {
        const std::size_t i = (y * k.width + x) * k.channels + c;
        float s = 0.0f;
        // Channels from skip_channels on keep s at 0, which is the zero padding: in pooled_padded,
        // channels 6 to 11 add nothing. With pooling, output (y, x) = (1, 2) takes the maximum
        // over skip rows 2 and 3, columns 4 and 5.
        if (k.order != Order::Prelu && c < k.skip_channels)
          s = k.pooled ? std::max({skip_at(2 * y, 2 * x, c), skip_at(2 * y, 2 * x + 1, c),
                                   skip_at(2 * y + 1, 2 * x, c), skip_at(2 * y + 1, 2 * x + 1, c)})
                       : skip_at(y, x, c);
        switch (k.order) {
          case Order::Prelu:
            out[i] = prelu(a[i], slopes[c]);
            break;
          case Order::AddThenPrelu:
            out[i] = prelu(a[i] + s, slopes[c]);
            break;
          case Order::PreluThenAdd:
            out[i] = prelu(a[i], slopes[c]) + s;
            break;
          case Order::Add:
            out[i] = a[i] + s;
            break;
        }
      }
  return out;
}

struct PoolDeleter {
  void operator()(pthreadpool* pool) const { pthreadpool_destroy(pool); }
};

class ResidualKernelCases : public ::testing::TestWithParam<Case> {};

TEST_P(ResidualKernelCases, MatchesTheArithmeticValueByValue) {
  const Case& k = GetParam();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> values(-2.0f, 2.0f);
  // Successive calls continue one random sequence, so reordering them changes every case's data. A
  // size of 0, as for the skip of the prelu case, gives an empty vector.
  auto fill = [&](std::size_t n) {
    std::vector<float> v(n);
    for (float& x : v)
      x = values(random);
    return v;
  };
  const std::size_t scale = k.pooled ? 2 : 1;
  const std::vector<float> a = fill(k.height * k.width * k.channels);
  const std::vector<float> skip = fill(scale * k.height * scale * k.width * k.skip_channels);
  const std::vector<float> slopes = fill(k.channels);
  // No result can reach -99, since inputs and slopes stay within -2 to 2, so an output the kernel
  // leaves unwritten shows up as a mismatch.
  std::vector<float> out(a.size(), -99.0f);
  const ResidualKernel kernel{.a = a.data(),
                              .slopes = slopes.data(),
                              .out = out.data(),
                              .height = k.height,
                              .width = k.width,
                              .channels = k.channels,
                              .order = k.order,
                              .skip = skip.data(),
                              .skip_channels = k.skip_channels,
                              .pooled = k.pooled};
  const std::unique_ptr<pthreadpool, PoolDeleter> pool(pthreadpool_create(8));
  kernel.run(pool.get());
  // Exact float equality: the kernel has to round as the scalar loop does, not merely come close.
  EXPECT_EQ(out, reference(k, a, skip, slopes));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Orders, ResidualKernelCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hand_detection
