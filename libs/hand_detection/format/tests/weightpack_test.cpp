/*
 * Tests the weight file format by round trip and by damage. The refusal cases start from one small
 * valid entry or file, make one change and expect open_weightpack to fail with a given piece of
 * text. Some changes edit the finished bytes; others alter the entries given to
 * assemble_weightpack, which writes them unchecked. As the rest of the file stays valid, the text
 * shows which check caught the change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "hand_detection/weightpack.h"

namespace hand_detection {
namespace {

using ::testing::HasSubstr;

// Given in the reverse of name order, so that data order and key order differ.
std::vector<TensorData> two_tensors() {
  return {{"b.weight", {2, 3}, {1, 2, 3, 4, 5, 6}, 0x1122334455667788ULL},
          {"a.bias", {2}, {-1, -2}, 7}};
}

TEST(Weightpack, ReadsWhatItWrites) {
  const auto file = write_weightpack(two_tensors(), "tester");
  auto pack = open_weightpack(file);
  ASSERT_TRUE(pack) << pack.error();
  EXPECT_EQ(pack->version(), 1);
  EXPECT_EQ(pack->data_start() % 256, 0u);
  ASSERT_EQ(pack->tensors().size(), 2u);
  EXPECT_EQ(pack->tensors()[0].name, "a.bias");  // key order, not data order
  const TensorEntry* weight = pack->find("b.weight");
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->start, 0u);
  EXPECT_EQ(weight->end, 24u);
  EXPECT_EQ(weight->param_id, 0x1122334455667788ULL);
  EXPECT_EQ(pack->find("a.bias")->start, 256u);
  // A prefix of a real name must not match, though the binary search lands right on a.bias.
  EXPECT_EQ(pack->find("a.bia"), nullptr);
  float values[6];
  std::memcpy(values, pack->data(*weight).data(), sizeof values);
  EXPECT_EQ(values[5], 6.0f);
  EXPECT_EQ(file.size(), pack->data_start() + 256 + 8);  // no trailing padding
  EXPECT_EQ(pack->metadata(),
            (std::vector<std::pair<std::string, std::string>>{{"producer", "tester"}}));
}

// A file of one tensor with the given entry and data section.
std::vector<std::byte> one_entry(TensorEntry entry, std::size_t data_bytes = 8) {
  const std::vector<std::byte> data(data_bytes);
  return assemble_weightpack(std::span(&entry, 1), "tester", data);
}

void set_u32(std::vector<std::byte>& file, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    file[at + i] = std::byte((v >> (8 * i)) & 0xff);
}

// file is a function, so each damaged file is built while the test runs; description need only be
// part of the error.
struct Refusal {
  const char* name;
  std::function<std::vector<std::byte>()> file;
  const char* description;
};

// Shape {2} takes 2 x 4 = 8 bytes, which matches offsets 0 to 8 and the default data size of
// one_entry.
const TensorEntry kGood{"t", "F32", {2}, 0, 8, 1};

std::vector<std::byte> good() {
  return one_entry(kGood);
}

// size has to be below the good file's 264 bytes, or resize would not shorten it.
auto truncated(std::size_t size) {
  return [size] {
    auto f = good();
    f.resize(size);
    return f;
  };
}

auto byte_set(std::size_t at, std::byte value) {
  return [at, value] {
    auto f = good();
    f[at] = value;
    return f;
  };
}

// Changes only the length stored at bytes 6 to 9; the metadata itself stays as it was.
auto metadata_length(std::function<std::uint32_t(std::uint32_t)> change) {
  return [change] {
    auto f = good();
    std::uint32_t n;
    std::memcpy(&n, f.data() + 6, 4);
    set_u32(f, 6, change(n));
    return f;
  };
}

auto entry(std::function<void(TensorEntry&)> change) {
  return [change] {
    TensorEntry e = kGood;
    change(e);
    return one_entry(e);
  };
}

std::vector<Refusal> refusals() {
  // Serves for offsets that would wrap round to a small number if the data start were added to
  // them.
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  return {
      {"empty", truncated(0), "weight file of 0 bytes"},
      {"nine bytes", truncated(9), "weight file of 9 bytes"},
      {"magic", byte_set(0, std::byte{'X'}), "wrong magic"},
      {"version 2", byte_set(4, std::byte{2}), "version 2"},
      {"metadata over 100 MiB", metadata_length([](auto) { return 104'857'601; }),
       "metadata of 104857601 bytes, at most 104857600"},
      {"metadata beyond the file", truncated(40), "runs past the end of the file (40 bytes)"},
      {"cut metadata", metadata_length([](auto n) { return n - 3; }), "metadata: "},
      {"trailing metadata", metadata_length([](auto n) { return n + 1; }),
       "metadata: 1 bytes after the item"},
      {"F16", entry([](TensorEntry& e) { e.dtype = "F16"; }), "tensor t: dtype F16"},
      {"end before start", entry([](TensorEntry& e) { e.start = 8, e.end = 4; }),
       "tensor t: data ends at 4 before its start 8"},
      {"length not 4 x shape", entry([](TensorEntry& e) { e.shape = {3}; }),
       "tensor t: 8 data bytes do not fit shape [3]"},
      {"shape product overflows", entry([](TensorEntry& e) {
         // 4 x 2^62 is already 2^64, one more than 64 bits can hold.
         e.shape = {1ULL << 62, 1ULL << 2};
       }),
       "do not fit shape"},
      {"past the end", entry([](TensorEntry& e) { e.start = 8, e.end = 16; }),
       "tensor t: data past the end of the file"},
      {"wrapping", entry([=](TensorEntry& e) { e.start = kMax - 8, e.end = kMax; }),
       "tensor t: data past the end of the file"},
      {"unknown field",
       [] {
         // "dtype" renamed "dtypf": same length, unknown key.
         auto f = good();
         // key + 5 leaves the terminator out of the search. Keeping the length means the CBOR text
         // head still fits the changed name.
         const char key[] = "dtype";
         auto at = std::search(f.begin(), f.end(), key, key + 5,
                               [](std::byte b, char c) { return b == std::byte(c); });
         at[4] = std::byte{'f'};
         return f;
       },
       "unknown field dtypf"},
      {"listed twice",
       [] {
         // Each entry passes its own checks; only the comparison of names across entries refuses
         // this file.
         const TensorEntry entries[] = {kGood, kGood};
         return assemble_weightpack(entries, "tester", std::vector<std::byte>(8));
       },
       "tensor t listed twice"},
  };
}

TEST(Weightpack, RefusesDamagedFiles) {
  for (const Refusal& r : refusals()) {
    const auto file = r.file();
    auto pack = open_weightpack(file);
    ASSERT_FALSE(pack) << r.name;
    EXPECT_THAT(pack.error(), HasSubstr(r.description)) << r.name;
  }
}

TEST(Weightpack, RefusesIndefiniteAndHugeCounts) {
  auto f = good();
  // The top-level map head sits right after the header.
  ASSERT_EQ(f[10], std::byte{0xa2});
  auto indefinite = f;
  // 0xa2 is a map of two pairs; 0xbf is a map of indefinite length, which has no count up front.
  indefinite[10] = std::byte{0xbf};
  auto pack = open_weightpack(indefinite);
  ASSERT_FALSE(pack);
  EXPECT_THAT(pack.error(), HasSubstr("unsupported length encoding"));
  auto huge = f;
  // The 8 bytes taken as the count are really the head and the seven letters of the text
  // "tensors".
  huge[10] = std::byte{0xbb};  // a map of 2^64-ish entries in the next 8 bytes
  pack = open_weightpack(huge);
  ASSERT_FALSE(pack);
  EXPECT_THAT(pack.error(), HasSubstr("metadata: "));
}

TEST(Weightpack, EveryPrefixIsRefusedWithoutReadingPastIt) {
  const auto file = write_weightpack(two_tensors(), "tester");
  // Short prefixes fail in the header or the metadata, longer ones in check_tensor. Even the
  // prefix one byte short fails, because a.bias ends exactly at the end of the file.
  for (std::size_t n = 0; n < file.size(); ++n) {
    // A copy of exactly n bytes, so the sanitizer sees any read beyond.
    const std::vector<std::byte> prefix(file.begin(),
                                        file.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(open_weightpack(prefix)) << n;
  }
}

}  // namespace
}  // namespace hand_detection
