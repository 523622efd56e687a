/*
 * Exercises running a loaded network: what is refused, what is written to the caller's buffers,
 * and how the thread pools affect results. Most tests share one palm and one landmark network,
 * loaded once for the suite, so a test must leave them usable for the next. Buffers are often
 * filled with a marker beforehand, which shows whether a run wrote to them. The last test loads a
 * palm network of its own, with weights chosen so that the outputs reveal where they came from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthreadpool.h>

#include <cmath>
#include <limits>
#include <optional>

#include "hand_detection/network_loading.h"
#include "hand_detection/placeholder_weights.h"

namespace hand_detection {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::Eq;

// A marker for elements not yet written, far from the values these tests expect of a network.
constexpr float kUntouched = -12345.0f;

class InferenceRuntime : public ::testing::Test {
 protected:
  // The runtime is configured before the first load. value() throws if a load fails, so the tests
  // may dereference both networks without a check.
  static void SetUpTestSuite() {
    configure_gpu_runtime();
    palm_.emplace(load_palm_network().value());
    landmark_.emplace(load_landmark_network().value());
  }
  static void TearDownTestSuite() {
    palm_.reset();
    landmark_.reset();
  }

  static std::optional<LoadedNetwork> palm_, landmark_;
};

std::optional<LoadedNetwork> InferenceRuntime::palm_, InferenceRuntime::landmark_;

// The input sizes used below are the products of these: 192 * 192 * 3 = 110592 and 224 * 224 * 3 =
// 150528.
constexpr std::array<std::size_t, 4> kPalmShape{1, 192, 192, 3}, kLandmarkShape{1, 224, 224, 3};

TEST_F(InferenceRuntime, PalmRunFillsBothOutputs) {
  std::vector<float> input(110'592, 0.5f), boxes(36'288, kUntouched), scores(2'016, kUntouched);
  const std::span<float> outputs[] = {boxes, scores};
  auto ok = run_network(*palm_, kPalmShape, input, outputs);
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(std::ranges::count(boxes, kUntouched), 0);
  EXPECT_EQ(std::ranges::count(scores, kUntouched), 0);
}

TEST_F(InferenceRuntime, RefusesBeforeRunning) {
  std::vector<float> boxes(36'288, kUntouched), scores(2'016, kUntouched);
  const std::span<float> two[] = {boxes, scores};
  const std::span<float> four[] = {boxes, scores, boxes, scores};
  // One float short of the palm size, to probe the boundary itself.
  std::vector<float> short_input(110'591), palm_input(110'592), landmark_input(150'528);
  struct Case {
    LoadedNetwork* network;
    std::array<std::size_t, 4> shape;
    std::span<const float> input;
    std::span<const std::span<float>> outputs;
    const char* error;
  };
  // Each case breaks one thing, so the message shows which check fired. The wrong shape comes with
  // an input that fits it, or the size check would answer first. In the last case 2^40 * 2^40 * 3
  // wraps to 0 in 64 bits; the message must say "more" and not a wrapped number.
  const Case cases[] = {
      {&*palm_, kPalmShape, short_input, two,
       "inference input size mismatch: got 110591 expected 110592"},
      {&*palm_, kPalmShape, palm_input, four, "inference palm: expected 2 output buffers"},
      {&*landmark_, kLandmarkShape, landmark_input, two,
       "inference landmark: expected 4 output buffers"},
      {&*palm_, kLandmarkShape, landmark_input, two,
       "inference input shape mismatch: got [1, 224, 224, 3] expected [1, 192, 192, 3]"},
      {&*palm_,
       {1, std::size_t{1} << 40, std::size_t{1} << 40, 3},
       palm_input,
       two,
       "inference input size mismatch: got 110592 expected more"},
  };
  for (const Case& c : cases) {
    auto result = run_network(*c.network, c.shape, c.input, c.outputs);
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error(), c.error);
  }
  // All the cases shared these two buffers, so one look at the end covers every refusal.
  EXPECT_THAT(boxes, Each(Eq(kUntouched)));
  EXPECT_THAT(scores, Each(Eq(kUntouched)));
}

TEST_F(InferenceRuntime, ShortOutputBufferStopsTheCopies) {
  std::vector<float> input(150'528, 0.5f);
  // Only the first buffer is wrong, by one element. The other three have the right size and must
  // still stay untouched, so sizes have to be checked before anything is copied.
  std::vector<float> coordinates(62, kUntouched), presence(1, kUntouched),
      handedness(1, kUntouched), world(63, kUntouched);
  const std::span<float> outputs[] = {coordinates, presence, handedness, world};
  auto result = run_network(*landmark_, kLandmarkShape, input, outputs);
  ASSERT_FALSE(result);
  // Here "got" is the network's output and "expected" the caller's buffer.
  EXPECT_EQ(result.error(), "inference output size mismatch: got 63 expected 62");
  for (const auto* buffer : {&coordinates, &presence, &handedness, &world})
    EXPECT_THAT(*buffer, Each(Eq(kUntouched)));

  coordinates.resize(63);  // the network stays usable
  // The spans are built anew because resize may have moved the vector's storage.
  const std::span<float> fixed[] = {coordinates, presence, handedness, world};
  auto again = run_network(*landmark_, kLandmarkShape, input, fixed);
  ASSERT_TRUE(again) << again.error();
  EXPECT_GT(presence[0], 0.0f);
  EXPECT_LT(presence[0], 1.0f);
}

TEST_F(InferenceRuntime, OutputShapes) {
  EXPECT_EQ(*output_shape(*palm_, 0), (std::vector<std::size_t>{1, 2016, 18}));
  EXPECT_EQ(*output_shape(*palm_, 1), (std::vector<std::size_t>{1, 2016, 1}));
  // Indices start at 0, so 2 is the first one past the palm network's two outputs.
  EXPECT_EQ(output_shape(*palm_, 2).error(), "inference model: no output 2");
  EXPECT_EQ(*output_shape(*landmark_, 3), (std::vector<std::size_t>{1, 63}));
  EXPECT_EQ(output_shape(*landmark_, 4).error(), "inference model: no output 4");
}

// The devices are thread pool pointers: equal lists before and after mean that the second call
// kept the pools. Loaded networks hold such a pointer, so replacing the pools would leave them
// with a stale one.
TEST_F(InferenceRuntime, SecondConfigurationDoesNothing) {
  const auto devices = inference_devices();
  ASSERT_TRUE(devices) << devices.error();
  configure_gpu_runtime();
  EXPECT_EQ(*inference_devices(), *devices);
  EXPECT_EQ(*inference_device(), devices->front());
  ASSERT_EQ(devices->size(), kPoolThreads.size());
  for (std::size_t p = 0; p < devices->size(); ++p)
    EXPECT_EQ(pthreadpool_get_threads_count((*devices)[p]), kPoolThreads[p]);
  EXPECT_EQ(palm_->pools(), kPoolThreads.size());
  EXPECT_THAT(*devices, Contains(palm_->device()));
}

// The pools split the same work differently: the results must not depend on it.
TEST_F(InferenceRuntime, EveryPoolGivesTheSameOutputs) {
  struct Case {
    LoadedNetwork* network;
    std::array<std::size_t, 4> shape;
    std::vector<std::size_t> output_sizes;
  };
  for (const Case& c : {Case{&*palm_, kPalmShape, {36'288, 2'016}},
                        Case{&*landmark_, kLandmarkShape, {63, 1, 1, 63}}}) {
    std::vector<float> input(c.shape[1] * c.shape[2] * 3);
    // The period of 251 does not divide a row: a palm row has 576 values, and 576 % 251 = 74, so
    // neighbouring rows differ and a pixel taken from the wrong row can show in the outputs.
    for (std::size_t i = 0; i < input.size(); ++i)
      input[i] = static_cast<float>(i % 251) / 251.0f;
    std::vector<std::vector<float>> first;
    for (std::size_t pool = 0; pool < c.network->pools(); ++pool) {
      std::vector<std::vector<float>> outputs;
      std::vector<std::span<float>> spans;
      for (std::size_t n : c.output_sizes)
        outputs.emplace_back(n, kUntouched);
      for (auto& o : outputs)
        spans.emplace_back(o);
      auto ran = run_network_on(*c.network, pool, c.shape, input, spans);
      ASSERT_TRUE(ran) << ran.error();
      if (pool == 0) {
        first = outputs;
      } else {
        // Compared exactly, with no tolerance: the split may change who computes a value but not
        // its bits.
        EXPECT_EQ(outputs, first) << "pool " << pool;
      }
    }
    std::vector<float> out(c.output_sizes[0]);
    const std::span<float> one[] = {out};
    // The first index past the end. The single buffer would also be a wrong output count, so the
    // message shows that the pool is checked first.
    EXPECT_EQ(run_network_on(*c.network, c.network->pools(), c.shape, input, one).error(),
              "inference no pool " + std::to_string(c.network->pools()));
  }
}

TEST_F(InferenceRuntime, ReadOutputChecksTheLength) {
  const std::vector<float> output{1, 2, 3};
  std::vector<float> destination(3);
  ASSERT_TRUE(read_output(output, destination));
  EXPECT_EQ(destination, output);
  std::vector<float> longer(4);
  EXPECT_EQ(read_output(output, longer).error(),
            "inference output size mismatch: got 3 expected 4");
}

// Zero weights and chosen biases: every row of both palm outputs shows which head wrote it.
TEST(PalmBiasProbe, RowsComeFromTheHeadOfTheirScale) {
  configure_gpu_runtime();
  auto tensors = placeholder_tensors(model::hand_detection::layers(), kPalmSeed);
  // The reference points into tensors, which must not grow while it is in use. The name has to
  // exist, as the result of the search is dereferenced unchecked.
  auto bias_of = [&](std::string_view name) -> std::vector<float>& {
    return std::ranges::find(tensors, name, &TensorData::name)->values;
  };
  for (TensorData& t : tensors)
    std::ranges::fill(t.values, 0.0f);
  // With zero weights a convolution gives its bias whatever the input, so a value names its layer
  // and channel: 55021 is channel 21 of conv2d55. Such whole numbers are exact in a float, which
  // allows the equality checks below.
  for (int layer : {55, 56, 62, 63}) {
    auto& bias = bias_of("conv2d" + std::to_string(layer) + ".bias");
    for (std::size_t c = 0; c < bias.size(); ++c)
      bias[c] = static_cast<float>(1000 * layer + c);
  }
  auto network = load_network(NetworkKind::Palm, write_weightpack(tensors, kPlaceholderProducer));
  ASSERT_TRUE(network) << network.error();
  std::vector<float> input(110'592, 0.75f), boxes(36'288), scores(2'016);
  const std::span<float> outputs[] = {boxes, scores};
  ASSERT_TRUE(run_network(*network, kPalmShape, input, outputs));
  for (std::size_t row = 0; row < 2016; ++row) {
    // 24 * 24 * 2 = 1152 fine rows and 12 * 12 * 6 = 864 coarse ones make 2016. Row 1153 is coarse
    // with slot 1, so its box value 3 must be 55000 + 18 + 3 = 55021 and its score 56001.
    const bool fine = row < 1152;  // 24 x 24 cells with 2 anchors, then 12 x 12 with 6
    const std::size_t slot = fine ? row % 2 : (row - 1152) % 6;
    for (std::size_t j = 0; j < 18; ++j)
      ASSERT_EQ(boxes[row * 18 + j], static_cast<float>(1000 * (fine ? 62 : 55) + slot * 18 + j))
          << row;
    ASSERT_EQ(scores[row], static_cast<float>(1000 * (fine ? 63 : 56) + slot)) << row;
  }
}

}  // namespace
}  // namespace hand_detection
