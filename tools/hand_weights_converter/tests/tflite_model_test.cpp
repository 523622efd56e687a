/*
 * Checks the TFLite helpers on input small enough to work out by hand: the widening of half
 * floats, the refusal of broken headers, the lookup of constant values in a model built in memory,
 * and the cutting of one asset out of a packed file. No test here reads from disk. Errors are
 * matched by a fragment of their text, so a message can be reworded only around those fragments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "packed_assets.h"
#include "tflite_model.h"

namespace hand_weights {
namespace {

TEST(Float16, WidensEveryKindOfValue) {
  struct Case {
    std::uint16_t half;
    float expected;
  };
  // For example 0x3555 has exponent bits 13 and fraction 341, so it is 2^(13-15) * (1 + 341/1024)
  // = 0.333251953125.
  const Case cases[] = {
      {0x0000, 0.0f},
      {0x8000, -0.0f},
      {0x3c00, 1.0f},
      {0xc000, -2.0f},
      {0x3555, 0.333251953125f},
      {0x7bff, 65504.0f},
      {0x0400, 6.103515625e-05f},         // smallest normal
      {0x0001, 5.9604644775390625e-08f},  // smallest subnormal
      {0x03ff, 6.097555160522461e-05f},   // largest subnormal
      {0x7c00, std::numeric_limits<float>::infinity()},
      {0xfc00, -std::numeric_limits<float>::infinity()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(float16_to_float(c.half), c.expected) << std::hex << c.half;
    // -0.0f == 0.0f holds, so only the sign bit shows whether 0x8000 kept its sign.
    EXPECT_EQ(std::signbit(float16_to_float(c.half)), std::signbit(c.expected)) << c.half;
  }
  // A NaN is unequal to itself and would fail the table's EXPECT_EQ.
  EXPECT_TRUE(std::isnan(float16_to_float(0x7e00)));
}

std::vector<std::byte> bytes_of(std::string_view text) {
  std::vector<std::byte> out(text.size());
  // An empty vector may return a null data(), which memcpy must not get even for zero bytes.
  if (!text.empty()) std::memcpy(out.data(), text.data(), text.size());
  return out;
}

TEST(ReadTflite, RejectsWhatIsNoModel) {
  struct Case {
    std::string_view file;
    std::string_view error;
  };
  // The last two have the right identifier but bad offsets. The root offset 0xf0 is 240 in a
  // 12-byte file; in the other the root table at 8 gives a vtable distance of 64, which leads to 8
  // - 64, before the start.
  const Case cases[] = {
      {"", "not a TFLite model"},
      {"\x08\0\0\0TFL", "not a TFLite model"},
      {"\x08\0\0\0XXXX\0\0\0\0", "not a TFLite model"},
      {std::string_view("\xf0\0\0\0TFL3\0\0\0\0", 12), "outside the file"},
      {std::string_view("\x08\0\0\0TFL3\x40\0\0\0", 12), "outside the file"},
  };
  for (const Case& c : cases) {
    const auto model = read_tflite(bytes_of(c.file));
    ASSERT_FALSE(model) << c.file.size();
    EXPECT_NE(model.error().find(c.error), std::string::npos) << model.error();
  }
}

TEST(ConstantValues, FollowsADequantizeAndRefusesDataThatDoesNotFitTheShape) {
  const std::uint16_t halves[] = {0x3c00, 0xc000, 0x3800};  // 1, -2, 0.5
  const auto data = std::as_bytes(std::span(halves));
  TfliteModel model;
  // Tensor 1 has no data and gets its values through the operator from tensor 0. The element count
  // of "huge" is 2^64, which wraps to 0 in 64 bits; "short" needs 8 bytes and has 6; "computed"
  // has neither data nor an operator that writes it.
  model.tensors = {
      {"half", {3}, static_cast<std::int8_t>(ElementType::Float16), data},
      {"dequantized", {3}, static_cast<std::int8_t>(ElementType::Float32), {}},
      {"huge", {65536, 65536, 65536, 65536}, static_cast<std::int8_t>(ElementType::Float16), data},
      {"short", {4}, static_cast<std::int8_t>(ElementType::Float16), data},
      {"computed", {3}, static_cast<std::int8_t>(ElementType::Float32), {}}};
  model.operators = {
      {.code = static_cast<std::int32_t>(Operation::Dequantize), .inputs = {0}, .outputs = {1}}};
  const auto dequantized = constant_values(model, 1);
  ASSERT_TRUE(dequantized) << dequantized.error();
  EXPECT_EQ(*dequantized, (std::vector<float>{1.0f, -2.0f, 0.5f}));
  // 5 and -1 lie just outside the five tensors.
  for (std::int32_t refused : {2, 3, 4, 5, -1}) {
    const auto values = constant_values(model, refused);
    EXPECT_FALSE(values) << refused;
  }
}

TEST(PackedAsset, FindsAFileByItsNameInTheLoaderScript) {
  const std::vector<std::byte> packed = bytes_of("0123456789abcdef");
  // "end" is exclusive: 4 to 10 gives the six bytes "456789". The range of late.tflite ends at 17,
  // one past the 16 bytes.
  const std::string_view script =
      R"({"files": [{"filename": "/a/handedness.txt", "start": 0, "end": 4}, )"
      R"({"filename": "/b/palm.tflite", "start": 4, "end": 10}, )"
      R"({"filename": "/b/late.tflite", "start": 10, "end": 17}, )"
      R"({"filename": "/b/none.tflite"}]})";
  const auto palm = packed_asset(packed, script, "palm.tflite");
  ASSERT_TRUE(palm) << palm.error();
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(palm->data()), palm->size()), "456789");
  struct Case {
    std::string_view name, error;
  };
  // alm.tflite is the tail of palm.tflite, so a match must begin at a whole file name and not
  // anywhere in the path.
  const Case failures[] = {{"missing.tflite", "lists no file"},
                           {"late.tflite", "behind the packed file's 16 bytes"},
                           {"none.tflite", "no byte range"},
                           {"alm.tflite", "lists no file"}};
  for (const Case& c : failures) {
    const auto found = packed_asset(packed, script, c.name);
    ASSERT_FALSE(found) << c.name;
    EXPECT_NE(found.error().find(c.error), std::string::npos) << found.error();
  }
}

}  // namespace
}  // namespace hand_weights
