/*
 * Checks the numerics of both networks with made-up weights and random input, so no photograph or
 * published weight file is needed. The weights and the input are written to a scratch directory
 * for a Python script, and the same bytes and floats are used here, so both sides start from
 * identical data. A second run on an all-zero input shows that the outputs react to the input at
 * all, without which agreement would mean little.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "hand_detection/network_loading.h"
#include "hand_detection/placeholder_weights.h"
#include "network_run.h"
#include "scratch_dir.h"

namespace hand_detection {
namespace {

// Both graphs against a torch evaluation (in double precision) of the same weight file on the
// same random input. The placeholder weights' convolutions are scaled by `gain`: at
// +-1/sqrt(fan-in) the landmark network's ReLU6 stages shrink every signal until its outputs no
// longer depend on the input, and such a comparison would prove nothing.
struct Case {
  const char* kind;
  NetworkKind network;
  std::size_t size;
  // 1 keeps the placeholder weights; sqrt(6) widens them from +-1/sqrt(fan-in) to
  // +-sqrt(6/fan-in).
  double gain;
  std::vector<std::size_t> output_sizes;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.kind;
}

std::vector<std::byte> test_weights(const Case& c) {
  const bool palm = c.network == NetworkKind::Palm;
  auto tensors = placeholder_tensors(
      palm ? model::hand_detection::layers() : model::hand_landmark_full::layers(),
      palm ? kPalmSeed : kLandmarkSeed);
  // Only the tensors named as weights are scaled; biases and slopes keep their placeholder values.
  for (TensorData& t : tensors)
    if (t.name.ends_with(".weight"))
      for (float& v : t.values)
        v = static_cast<float>(v * c.gain);
  return write_weightpack(tensors, kPlaceholderProducer);
}

class Numerics : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { configure_gpu_runtime(); }
};

TEST_P(Numerics, AgreesWithTorch) {
  const Case& c = GetParam();
  const std::string python = testing::python();
  ASSERT_FALSE(python.empty()) << "no python3 at TARN_PYTHON";
  const char* script = std::getenv("TARN_HAND_REFERENCE");
  ASSERT_NE(script, nullptr);

  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(42);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> input(c.size * c.size * 3);
  for (float& v : input)
    v = unit(random);

  const std::vector<std::byte> weights = test_weights(c);
  const testing::ScratchDir dir(std::string("hand_numerics_") + c.kind);
  const std::string command = python + " " + script + " run " + c.kind + " " +
                              dir.write("weights", std::span<const std::byte>(weights)) + " " +
                              dir.write("input", std::span<const float>(input)) + " " +
                              dir.file("output") + " --double";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Read as double because the command ends in --double; the two must change together.
  const std::vector<double> expected = testing::read_values<double>(dir.file("output"));

  auto network = load_network(c.network, weights);
  ASSERT_TRUE(network) << network.error();
  const auto outputs = testing::run_outputs(*network, c.size, c.output_sizes, input);
  const auto on_zeros =
      testing::run_outputs(*network, c.size, c.output_sizes, std::vector<float>(input.size()));

  std::size_t at = 0, far = 0;
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    double moved = 0;  // how far the input moves this output
    for (std::size_t i = 0; i < outputs[k].size(); ++i, ++at) {
      ASSERT_LT(at, expected.size());
      const double ours = outputs[k][i], torch = expected[at];
      // The change is relative to 1 + |torch|: an output of 3 that is 1 on zeros has moved by 2 /
      // 4 = 0.5. The largest change of an output counts, so one element that reacts is enough.
      moved = std::max(moved, std::abs(ours - on_zeros[k][i]) / (1 + std::abs(torch)));
      // At a torch value of 100 the allowed error is 0.0001 + 0.01 = 0.0101. The negated form
      // makes a NaN fail as well.
      if (!(std::abs(ours - torch) <= 1e-4 + 1e-4 * std::abs(torch))) {
        if (far++ < 5)
          ADD_FAILURE() << c.kind << " output " << k << "[" << i << "]: " << ours << " vs "
                        << torch;
      }
    }
    EXPECT_GT(moved, 1e-2) << "output " << k << " hardly depends on the input";
  }
  EXPECT_EQ(at, expected.size());
  EXPECT_EQ(far, 0u);
  if (c.network == NetworkKind::Landmark) {
    // The two single-value outputs must lie strictly between 0 and 1; one stuck at either end
    // would fail even if torch agreed.
    for (std::size_t k : {1, 2}) {
      EXPECT_GT(outputs[k][0], 0.0f);
      EXPECT_LT(outputs[k][0], 1.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothNetworks, Numerics,
    ::testing::Values(Case{"palm", NetworkKind::Palm, 192, 1.0, {36'288, 2'016}},
                      Case{"landmark", NetworkKind::Landmark, 224, std::sqrt(6.0), {63, 1, 1, 63}}),
    [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace hand_detection
