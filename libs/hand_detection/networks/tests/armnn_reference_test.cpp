/*
 * Checks both embedded networks against reference outputs that a Python script computes in a
 * separate process. For each photograph the script first writes an input file; one further call
 * then evaluates them all and writes an output file for each. The same input files are read back
 * and run through the network here, so differences in image preparation cannot enter the
 * comparison. The two sides meet only through files in a scratch directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hand_detection/network_loading.h"
#include "network_run.h"
#include "scratch_dir.h"

namespace hand_detection {
namespace {

// The embedded networks against Debian's Arm NN running the npm package's TFLite files on its
// reference CPU back end, on the same inputs made from photographs of a hand. Both compute in
// f32 with their own orders of summation: every output agrees within 1e-4 of its scale (the
// output's largest magnitude, at least 1) plus 1e-4 relative; measured, the worst is about 1e-6.
constexpr double kTolerance = 1e-4;

// The output sizes must follow the network's output order, because the reference file is cut up by
// them.
struct Case {
  const char* kind;
  NetworkKind network;
  std::vector<std::size_t> output_sizes;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.kind;
}

constexpr const char* kPhotographs[] = {"nocurl.jpg", "halfcurl.jpg", "fullcurl.jpg"};

class ArmnnReference : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { configure_gpu_runtime(); }
};

TEST_P(ArmnnReference, AgreesOnPhotographs) {
  const Case& c = GetParam();
  const std::string python = testing::python();
  ASSERT_FALSE(python.empty()) << "no python3 at TARN_PYTHON";
  const std::string script = std::getenv("TARN_ARMNN_REFERENCE");
  const std::string package = std::getenv("HAND_NETWORKS_PACKAGE");
  const std::string photographs = std::getenv("HAND_PHOTOGRAPHS");
  const testing::ScratchDir dir(std::string("hand_armnn_") + c.kind);

  // The command grows by one input and output pair per photograph, in the order in which the
  // results are read below.
  std::string run = python + " " + script + " run " + c.kind + " " + package;
  for (std::size_t p = 0; p < std::size(kPhotographs); ++p) {
    const std::string input = dir.file("input" + std::to_string(p));
    const std::string make = python + " " + script + " input " + c.kind + " " + photographs + "/" +
                             kPhotographs[p] + " " + input;
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    run += " " + input + " " + dir.file("output" + std::to_string(p));
  }
  ASSERT_EQ(std::system(run.c_str()), 0) << run;

  auto network = c.network == NetworkKind::Palm ? load_palm_network() : load_landmark_network();
  ASSERT_TRUE(network) << network.error();
  for (std::size_t p = 0; p < std::size(kPhotographs); ++p) {
    SCOPED_TRACE(kPhotographs[p]);
    const std::vector<float> input =
        testing::read_values<float>(dir.file("input" + std::to_string(p)));
    const std::vector<float> expected =
        testing::read_values<float>(dir.file("output" + std::to_string(p)));
    const std::size_t side = network->input_shape()[1];
    const auto outputs = testing::run_outputs(*network, side, c.output_sizes, input);

    // The reference file holds the outputs one after another, so this position runs on across
    // them.
    std::size_t at = 0;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      // The scale is taken from the whole reference output before the first comparison. With a
      // largest magnitude of 200, a reference value of 50 may be off by 0.02 + 0.005 = 0.025.
      double scale = 1, worst = 0;
      for (std::size_t i = 0; i < outputs[k].size(); ++i)
        scale = std::max(scale, std::abs(double{expected.at(at + i)}));
      std::size_t far = 0;
      for (std::size_t i = 0; i < outputs[k].size(); ++i, ++at) {
        const double ours = outputs[k][i], armnn = expected.at(at);
        const double error = std::abs(ours - armnn);
        worst = std::max(worst, error / scale);
        // Written as a negated <= so that a NaN counts as a mismatch. Only the first three of an
        // output are printed, but far counts them all.
        if (!(error <= kTolerance * scale + kTolerance * std::abs(armnn)) && far++ < 3) {
          ADD_FAILURE() << c.kind << " output " << k << "[" << i << "]: " << ours << " vs "
                        << armnn;
        }
      }
      RecordProperty(std::string(c.kind) + "_output" + std::to_string(k), std::to_string(worst));
      EXPECT_EQ(far, 0u) << "output " << k << ", worst error " << worst << " of " << scale;
    }
    // Catches a reference file that is longer than the outputs; a shorter one already makes at()
    // throw.
    EXPECT_EQ(at, expected.size());
    // Real hands: a palm score above 0.5, a present hand.
    if (c.network == NetworkKind::Palm) {
      // This output is compared before a sigmoid, which maps 0 to 0.5.
      EXPECT_GT(*std::ranges::max_element(outputs[1]), 0.0f);
    } else {
      EXPECT_GT(outputs[1][0], 0.5f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothNetworks, ArmnnReference,
                         ::testing::Values(Case{"palm", NetworkKind::Palm, {36'288, 2'016}},
                                           Case{"landmark", NetworkKind::Landmark, {63, 1, 1, 63}}),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace hand_detection
