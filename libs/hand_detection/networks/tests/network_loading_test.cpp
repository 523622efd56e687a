/*
 * Checks which weight files load into a network and which are refused, and with what message. The
 * embedded files are tested as they are; the others start as placeholder tensors, are altered in
 * memory by a small callable such as a drop or a reshape, and are then written as a complete file.
 * As the change comes before the writing, the file itself stays well formed and the refusal comes
 * from matching it to the network's parameters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "hand_detection/network_loading.h"
#include "hand_detection/placeholder_weights.h"

namespace hand_detection {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class NetworkLoading : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { configure_gpu_runtime(); }
};

TEST_F(NetworkLoading, EmbeddedFilesHaveTheirSizes) {
  auto palm = open_weightpack(embedded_palm_weights());
  auto landmark = open_weightpack(embedded_landmark_weights());
  // Both must have opened before the lines below dereference them.
  ASSERT_TRUE(palm && landmark);
  // Exact sizes and tensor counts: replacing an embedded file means updating these numbers too.
  EXPECT_EQ(embedded_palm_weights().size(), 4'560'392u);
  EXPECT_EQ(palm->tensors().size(), 157u);
  EXPECT_EQ(embedded_landmark_weights().size(), 10'877'440u);
  EXPECT_EQ(landmark->tensors().size(), 102u);
}

TEST_F(NetworkLoading, EmbeddedNetworksLoadWithTheirShapes) {
  auto palm = load_palm_network();
  ASSERT_TRUE(palm) << palm.error();
  EXPECT_EQ(palm->kind(), NetworkKind::Palm);
  EXPECT_EQ(palm->input_shape(), (std::vector<std::size_t>{1, 192, 192, 3}));
  EXPECT_EQ(palm->output_shapes(),
            (std::vector<std::vector<std::size_t>>{{1, 2016, 18}, {1, 2016, 1}}));
  auto landmark = load_landmark_network();
  ASSERT_TRUE(landmark) << landmark.error();
  EXPECT_EQ(landmark->input_shape(), (std::vector<std::size_t>{1, 224, 224, 3}));
  EXPECT_EQ(landmark->output_shapes(),
            (std::vector<std::vector<std::size_t>>{{1, 63}, {1, 1}, {1, 1}, {1, 63}}));
}

// Placeholder tensors of a network with a change applied, written as a file.
std::vector<std::byte> changed(NetworkKind kind,
                               const std::function<void(std::vector<TensorData>&)>& change) {
  // Seed and layer table must belong to the same network, so both hang on this one flag.
  const bool palm = kind == NetworkKind::Palm;
  auto tensors = placeholder_tensors(
      palm ? model::hand_detection::layers() : model::hand_landmark_full::layers(),
      palm ? kPalmSeed : kLandmarkSeed);
  change(tensors);
  return write_weightpack(tensors, kPlaceholderProducer);
}

// The name is captured by value because the returned callable outlives the parameter. A name that
// matches nothing would leave the tensors as they were.
auto drop(std::string name) {
  return [name](std::vector<TensorData>& t) {
    std::erase_if(t, [&](const TensorData& d) { return d.name == name; });
  };
}

auto reshape(std::string name, std::vector<std::uint64_t> shape) {
  return [name, shape](std::vector<TensorData>& t) {
    // The tensor must exist: the iterator is used unchecked.
    auto it = std::ranges::find(t, name, &TensorData::name);
    it->shape = shape;
    std::size_t n = 1;
    for (auto d : shape)
      n *= d;
    // The values follow the new shape, so that the tensor agrees with itself and only the
    // network's table objects. {32, 3, 3, 3} leaves 32 * 3 * 3 * 3 = 864 values.
    it->values.resize(n);
  };
}

// The error is only the start of the expected message, which may go on after it.
struct FillCase {
  const char* name;
  NetworkKind kind;
  std::function<void(std::vector<TensorData>&)> change;
  const char* error;
};

TEST_F(NetworkLoading, RefusesFilesThatDoNotFitTheNetwork) {
  const std::vector<FillCase> cases{
      {"missing slope", NetworkKind::Palm, drop("prelu7.alpha"), "Missing tensors: prelu7.alpha"},
      {"missing bias", NetworkKind::Landmark, drop("conv2d47.bias"),
       "Missing tensors: conv2d47.bias"},
      {"small kernel", NetworkKind::Palm, reshape("conv2d1.weight", {32, 3, 3, 3}),
       "Import errors: conv2d1.weight: shape [32, 3, 3, 3], expected [32, 3, 5, 5]"},
      {"short bias", NetworkKind::Landmark, reshape("constant96", {62}),
       "Import errors: constant96: shape [62], expected [63]"},
      {"errors before missing", NetworkKind::Palm,
       [](auto& t) {
         // The tensor is dropped before the other is reshaped, yet the shape error must lead the
         // message: the order of the report does not come from the order of the changes.
         drop("prelu7.alpha")(t);
         reshape("conv2d1.weight", {32, 3, 3, 3})(t);
       },
       "Import errors: conv2d1.weight"},
      {"two missing", NetworkKind::Landmark,
       [](auto& t) {
         // Both names must appear in one message, so loading may not stop at the first missing
         // tensor.
         drop("constant17")(t);
         drop("conv2d47.bias")(t);
       },
       "Missing tensors: constant17, conv2d47.bias"},
  };
  for (const FillCase& c : cases) {
    const auto file = changed(c.kind, c.change);
    auto network = load_network(c.kind, file);
    ASSERT_FALSE(network) << c.name;
    EXPECT_THAT(network.error(), StartsWith(c.error)) << c.name;
  }
}

TEST_F(NetworkLoading, ReaderFaultsAreReported) {
  auto file = changed(NetworkKind::Palm, [](auto&) {});
  // Changes the version that the reader sees to 2. The fault lies in the file's header, not in its
  // tensors, and load_network must pass the reader's message on.
  file[4] = std::byte{2};
  auto network = load_network(NetworkKind::Palm, file);
  ASSERT_FALSE(network);
  EXPECT_THAT(network.error(), HasSubstr("version 2"));
}

TEST_F(NetworkLoading, AnExtraTensorIsIgnored) {
  const auto plain = changed(NetworkKind::Landmark, [](auto&) {});
  const auto extra = changed(NetworkKind::Landmark, [](std::vector<TensorData>& t) {
    // No parameter has this name. The tensor goes at the end, after all those the network uses.
    t.push_back({"conv2d99.weight", {2}, {1, 2}, 5});
  });
  auto a = load_network(NetworkKind::Landmark, plain);
  auto b = load_network(NetworkKind::Landmark, extra);
  ASSERT_TRUE(a && b) << (a ? b.error() : a.error());
  std::vector<float> input(224 * 224 * 3, 0.25f);
  std::array<std::vector<float>, 2> coordinates{std::vector<float>(63), std::vector<float>(63)};
  for (int i = 0; i < 2; ++i) {
    std::vector<float> p(1), h(1), w(63);
    const std::span<float> outs[] = {coordinates[i], p, h, w};
    auto ok = run_network(i == 0 ? *a : *b, {1, 224, 224, 3}, input, outs);
    ASSERT_TRUE(ok) << ok.error();
  }
  // Exact equality: the extra tensor must not shift or replace the values of another. Only the
  // coordinates are compared.
  EXPECT_EQ(coordinates[0], coordinates[1]);
}

}  // namespace
}  // namespace hand_detection
