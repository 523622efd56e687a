/*
 * Converts the two real networks of a package directory and checks the resulting files: their size
 * and layout, single elements against the TFLite tensors they came from, and the errors for a
 * table that does not fit. HAND_NETWORKS_PACKAGE must name that directory before the tests run.
 * The package is read once and shared, so tests that need a wrong table change a copy of the table
 * and leave the input bytes alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packed_assets.h"
#include "weight_conversion.h"

namespace hand_weights {
namespace {

namespace model = hand_detection::model;

// A file that can't be opened is recorded as a failure and gives an empty vector, so the caller
// goes on.
std::vector<std::byte> read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::byte> out(chars.size());
  std::memcpy(out.data(), chars.data(), chars.size());
  return out;
}

// The package's two TFLite files.
struct Package {
  std::vector<std::byte> packed, landmark;
  // A view into `packed`, valid only as long as that vector keeps its buffer.
  std::span<const std::byte> palm;
};

const Package& package() {
  // The static is filled on the first call, so the large files are read once per process.
  static const Package p = [] {
    const std::filesystem::path dir = std::getenv("HAND_NETWORKS_PACKAGE");
    Package out{read(dir / "hands_solution_packed_assets.data"),
                read(dir / "hand_landmark_full.tflite"),
                {}};
    const auto script = read(dir / "hands_solution_packed_assets_loader.js");
    const auto palm = packed_asset(
        out.packed, std::string_view(reinterpret_cast<const char*>(script.data()), script.size()),
        "palm_detection_full.tflite");
    // ASSERT_TRUE would not compile here, since it returns void from a lambda that returns a
    // Package.
    EXPECT_TRUE(palm) << palm.error();
    if (palm) out.palm = *palm;
    // Returned by elision or move, both of which keep the buffer of `packed`, so the span `palm`
    // stays valid. A copy would leave it pointing at the buffer of the destroyed original.
    return out;
  }();
  return p;
}

// `i` counts floats in the pack's own layout, hence the byte offset 4 * i. A missing tensor is
// reported and reads as 0. The memcpy makes no demand on the alignment of the bytes.
float value(const hand_detection::Weightpack& pack, std::string_view name, std::size_t i) {
  const auto* t = pack.find(name);
  EXPECT_NE(t, nullptr) << name;
  float v = 0;
  if (t) std::memcpy(&v, pack.data(*t).data() + 4 * i, 4);
  return v;
}

TEST(WeightConversion, BothNetworksGiveTheirExpectedFiles) {
  struct Case {
    std::span<const std::byte> tflite;
    std::span<const model::Layer> table;
    ExpectedFile expected;
  };
  const Case cases[] = {
      {package().palm, model::hand_detection::layers(), kPalmFile},
      {package().landmark, model::hand_landmark_full::layers(), kLandmarkFile},
  };
  for (const Case& c : cases) {
    const auto file = convert_network(c.tflite, c.table, c.expected);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->size(), c.expected.size);
    EXPECT_EQ(layout_difference(*file, c.table, c.expected), "");
    const auto pack = hand_detection::open_weightpack(*file);
    ASSERT_TRUE(pack);
    // The producer has to be the first metadata entry; the check goes by position, not by key.
    EXPECT_EQ(pack->metadata()[0].second, kProducer);
  }
}

// Our layouts against TFLite's, element by element on the model's own tensors.
TEST(WeightConversion, MovesTfliteLayoutsIntoOurs) {
  const auto palm_model = read_tflite(package().palm);
  const auto landmark_model = read_tflite(package().landmark);
  ASSERT_TRUE(palm_model && landmark_model);
  const auto palm = convert_network(package().palm, model::hand_detection::layers(), kPalmFile);
  const auto landmark =
      convert_network(package().landmark, model::hand_landmark_full::layers(), kLandmarkFile);
  ASSERT_TRUE(palm && landmark);
  const auto palm_pack = hand_detection::open_weightpack(*palm);
  const auto landmark_pack = hand_detection::open_weightpack(*landmark);

  // The first operator with a weight of this TFLite shape, and its weight's values.
  const auto tflite_weight = [](const TfliteModel& m, Operation op,
                                std::vector<std::int32_t> shape) {
    // Input 1 of a TFLite convolution is its filter. The operation code is compared first, so
    // inputs[1] is not touched for operators of other kinds, which may have fewer inputs.
    for (const Operator& o : m.operators)
      if (o.code == static_cast<std::int32_t>(op) && m.tensors[o.inputs[1]].shape == shape)
        return *constant_values(m, o.inputs[1]);
    ADD_FAILURE() << "no such operator";
    return std::vector<float>{};
  };
  // conv2d1: TFLite [32, 5, 5, 3] (OHWI), ours [32, 3, 5, 5].
  const auto conv = tflite_weight(*palm_model, Operation::Conv2d, {32, 5, 5, 3});
  // The picks take in the first and last channels and use different h and w, so swapped axes read
  // another element. For o=31, i=2, h=4, w=3 ours is ((31*3+2)*5+4)*5+3 = 2398 and TFLite's
  // ((31*5+4)*5+3)*3+2 = 2396.
  for (std::size_t o : {0u, 31u})
    for (std::size_t i : {0u, 2u})
      for (std::size_t h : {0u, 4u})
        for (std::size_t w : {1u, 3u})
          EXPECT_EQ(value(*palm_pack, "conv2d1.weight", ((o * 3 + i) * 5 + h) * 5 + w),
                    conv[((o * 5 + h) * 5 + w) * 3 + i]);
  // conv2d2: depthwise, TFLite [1, 5, 5, 32], ours [32, 1, 5, 5].
  const auto dw = tflite_weight(*palm_model, Operation::DepthwiseConv2d, {1, 5, 5, 32});
  // The channel moves from the last axis to the first: c=17, h=3, w=4 is element (17*5+3)*5+4 =
  // 444 in ours and (3*5+4)*32+17 = 625 in TFLite's.
  for (std::size_t c : {0u, 17u, 31u})
    for (std::size_t h : {0u, 3u})
      for (std::size_t w : {2u, 4u})
        EXPECT_EQ(value(*palm_pack, "conv2d2.weight", (c * 5 + h) * 5 + w),
                  dw[(h * 5 + w) * 32 + c]);
  // constant35, output 0's weight: TFLite [63, 1152], ours [1152, 63].
  const auto& out0 = landmark_model->outputs[0];
  // The head is found by the model output it writes, not by its shape.
  for (const Operator& o : landmark_model->operators) {
    if (o.outputs[0] != out0) continue;
    const auto fc = *constant_values(*landmark_model, o.inputs[1]);
    // A plain transpose: r=700, k=62 is 700*63+62 = 44162 in ours and 62*1152+700 = 72124 in
    // TFLite's.
    for (std::size_t r : {0u, 700u, 1151u})
      for (std::size_t k : {0u, 62u})
        EXPECT_EQ(value(*landmark_pack, "constant35", r * 63 + k), fc[k * 1152 + r]);
  }
}

TEST(WeightConversion, NamesTheFirstLayerThatFindsNoSource) {
  std::vector<model::Layer> table(model::hand_detection::layers().begin(),
                                  model::hand_detection::layers().end());
  table[17].kernel = 3;  // conv2d12, depthwise 5 x 5 in the model
  // Pins the index to the layer, since positions in the table do not follow the numbers in the
  // names.
  ASSERT_EQ(table[17].name, "conv2d12");
  const auto file = convert_network(package().palm, table, kPalmFile);
  ASSERT_FALSE(file);
  // rfind with position 0 tests for a prefix: the message has to begin with the tensor's name.
  EXPECT_EQ(file.error().rfind("conv2d12.weight: ", 0), 0u) << file.error();

  table.pop_back();  // conv2d63, 2 x 128: a model layer left over
  // With the kernel restored each remaining table layer finds its source again, which leaves the
  // unused model layer as the only error.
  table[17].kernel = 5;
  const auto partial = read_tflite(package().palm);
  ASSERT_TRUE(partial);
  const auto tensors = convert_tensors(*partial, table);
  ASSERT_FALSE(tensors);
  EXPECT_EQ(tensors.error(), "1 layers of the model match no layer of the table");
}

TEST(WeightConversion, LayoutCheckNamesTheFirstDifferingTensor) {
  const auto palm = convert_network(package().palm, model::hand_detection::layers(), kPalmFile);
  ASSERT_TRUE(palm);
  std::vector<model::Layer> table(model::hand_detection::layers().begin(),
                                  model::hand_detection::layers().end());
  // Only the expectation is reordered and the file stays as it was, so the first of the two
  // swapped layers is where they part. The message gives the file's tensor first, then the
  // table's.
  std::swap(table[2], table[3]);  // conv2d2 and conv2d3
  EXPECT_EQ(layout_difference(*palm, table, kPalmFile),
            "tensor 4 in data order is conv2d2.weight F32 [32, 1, 5, 5], expected conv2d3.weight "
            "F32 [32, 32, 1, 1]");
  // 4560392 + 256 = 4560648. The table matches here, so the size alone has to be enough for a
  // difference.
  ExpectedFile bigger = kPalmFile;
  bigger.size += 256;
  EXPECT_EQ(layout_difference(*palm, model::hand_detection::layers(), bigger),
            "the file size is 4560392, expected 4560648");
}

}  // namespace
}  // namespace hand_weights
