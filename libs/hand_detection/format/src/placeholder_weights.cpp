/*
 * Gives each parameter of a layer table seeded pseudo-random values and packs them into a weight
 * file in memory. One Random runs through the whole table, so a tensor's bytes depend on the seed
 * and on the order and shapes of the parameters before it.
 */
#include "hand_detection/placeholder_weights.h"

#include <cmath>
#include <numeric>

namespace hand_detection {
namespace {

// SplitMix64: small, seeded, the same on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [low, high).
  float uniform(float low, float high) {
    // 24 bits fit a float's significand exactly, so unit stays below 1.
    const float unit = static_cast<float>(next() >> 40) * 0x1.0p-24f;
    return low + (high - low) * unit;
  }

 private:
  std::uint64_t state_;
};

}  // namespace

std::vector<TensorData> placeholder_tensors(std::span<const model::Layer> table,
                                            std::uint64_t seed) {
  Random random(seed);
  std::vector<TensorData> tensors;
  for (const model::Parameter& p : model::parameters(table)) {
    TensorData t{.name = p.path, .shape = p.shape};
    // Starting from a 64-bit 1 keeps the product out of int and gives an empty shape one value.
    t.values.resize(
        std::accumulate(p.shape.begin(), p.shape.end(), std::uint64_t{1}, std::multiplies<>()));
    const float bound = 1.0f / std::sqrt(static_cast<float>(p.fan_in));
    for (float& v : t.values)
      v = p.slope ? random.uniform(0.05f, 0.5f) : random.uniform(-bound, bound);
    // The top bit keeps the id at 2^63 or more, so its CBOR form takes 9 bytes whatever the seed.
    t.param_id = random.next() | (std::uint64_t{1} << 63);
    tensors.push_back(std::move(t));
  }
  return tensors;
}

std::vector<std::byte> placeholder_weightpack(std::span<const model::Layer> table,
                                              std::uint64_t seed) {
  return write_weightpack(placeholder_tensors(table, seed), kPlaceholderProducer);
}

}  // namespace hand_detection
