/*
 * Checks the generated palm and landmark weight files against fixed sizes and offsets, against the
 * layer tables they come from, and against cbor2. The opened files are made once, on first use,
 * and shared by the tests through palm and landmark. expect_layout_and_values walks a table in
 * declaration order and compares each tensor's place and values with what the table allows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "hand_detection/placeholder_weights.h"
#include "scratch_dir.h"

namespace hand_detection {
namespace {

// pack holds a span over bytes, so the two are kept together.
struct Generated {
  std::vector<std::byte> bytes;
  Weightpack pack;
};

Generated generate(std::span<const model::Layer> table, std::uint64_t seed) {
  auto bytes = placeholder_weightpack(table, seed);
  auto pack = open_weightpack(bytes);
  EXPECT_TRUE(pack) << pack.error();
  // Moving the vector hands over its buffer without relocating it, so the span inside pack stays
  // valid.
  return {std::move(bytes), std::move(*pack)};
}

const Generated& palm() {
  static const Generated g = generate(model::hand_detection::layers(), kPalmSeed);
  return g;
}

const Generated& landmark() {
  static const Generated g = generate(model::hand_landmark_full::layers(), kLandmarkSeed);
  return g;
}

// A missing name fails the check and gives {0, 0}, so the test goes on without using a null
// pointer.
std::pair<std::uint64_t, std::uint64_t> offsets(const Generated& g, std::string_view name) {
  const TensorEntry* t = g.pack.find(name);
  EXPECT_NE(t, nullptr) << name;
  return t ? std::pair{t->start, t->end} : std::pair<std::uint64_t, std::uint64_t>{};
}

using Range = std::pair<std::uint64_t, std::uint64_t>;

TEST(PlaceholderFiles, PalmFileHasTheTrainedFilesLayout) {
  const Generated& g = palm();
  EXPECT_EQ(g.bytes.size(), 4'560'392u);
  EXPECT_EQ(g.pack.version(), 1);
  EXPECT_EQ(g.pack.metadata_length(), 12'242u);
  // The 10-byte header and 12,242 bytes end at 12,252; the next multiple of 256 is 12,288.
  EXPECT_EQ(g.pack.data_start(), 12'288u);
  EXPECT_EQ(g.pack.tensors().size(), 157u);
  // Entries are listed by name, so the bias comes first although its data follows the weight's.
  EXPECT_EQ(g.pack.tensors().front().name, "conv2d1.bias");
  EXPECT_EQ(offsets(g, "conv2d1.weight"), (Range{0, 9'600}));
  EXPECT_EQ(offsets(g, "conv2d1.bias"), (Range{9'728, 9'856}));
}

TEST(PlaceholderFiles, LandmarkFileHasTheTrainedFilesLayout) {
  const Generated& g = landmark();
  EXPECT_EQ(g.bytes.size(), 10'877'440u);
  EXPECT_EQ(g.pack.metadata_length(), 8'065u);
  EXPECT_EQ(g.pack.data_start(), 8'192u);
  EXPECT_EQ(g.pack.tensors().size(), 102u);
  EXPECT_EQ(g.pack.tensors().front().name, "constant17");
  EXPECT_EQ(offsets(g, "constant17"), (Range{0, 290'304}));
  // Four bytes still take a whole 256-byte step: constant91 starts at 590,080.
  EXPECT_EQ(offsets(g, "constant86"), (Range{589'824, 589'828}));
  EXPECT_EQ(offsets(g, "constant91").first, 590'080u);
  EXPECT_EQ(offsets(g, "conv2d1.weight").first, 590'848u);
  // The last tensor ends the file: 8,192 + 10,869,248 = 10,877,440.
  EXPECT_EQ(offsets(g, "conv2d47.bias").second, 10'869'248u);
}

// Data in declaration order, each tensor at the first multiple of 256 after the previous one,
// zero gaps, the file ending at the last tensor; values within their ranges.
void expect_layout_and_values(const Generated& g, std::span<const model::Layer> table) {
  std::uint64_t next = 0;
  for (const model::Parameter& p : model::parameters(table)) {
    const TensorEntry* t = g.pack.find(p.path);
    ASSERT_NE(t, nullptr) << p.path;
    EXPECT_EQ(t->shape, p.shape) << p.path;
    EXPECT_EQ(t->start, (next + 255) / 256 * 256) << p.path;
    for (std::uint64_t i = next; i < t->start; ++i)
      ASSERT_EQ(g.bytes[g.pack.data_start() + i], std::byte{0}) << p.path;
    // CBOR spends 8 bytes on an integer only from 2^32 up, plus one for the head.
    EXPECT_GE(t->param_id, std::uint64_t{1} << 32) << "param_id takes 9 CBOR bytes: " << p.path;
    const auto data = g.pack.data(*t);
    const float bound = 1.0f / std::sqrt(static_cast<float>(p.fan_in));
    for (std::size_t i = 0; i < data.size(); i += 4) {
      float v;
      std::memcpy(&v, data.data() + i, 4);
      if (p.slope) {
        ASSERT_TRUE(v >= 0.05f && v <= 0.5f) << p.path << " " << v;
      } else {
        ASSERT_LE(std::abs(v), bound) << p.path;
      }
    }
    next = t->end;
  }
  // After the loop next is the end of the last tensor, so this rules out trailing bytes.
  EXPECT_EQ(g.pack.data_start() + next, g.bytes.size());
  EXPECT_EQ(g.pack.metadata().size(), 1u);
  EXPECT_EQ(g.pack.metadata()[0], (std::pair<std::string, std::string>{"producer", "orvalegen"}));
}

TEST(PlaceholderFiles, DataFollowsDeclarationOrder) {
  expect_layout_and_values(palm(), model::hand_detection::layers());
  expect_layout_and_values(landmark(), model::hand_landmark_full::layers());
}

// A second run must match the shared file byte for byte, param_ids included.
TEST(PlaceholderFiles, SameSeedSameBytes) {
  EXPECT_EQ(placeholder_weightpack(model::hand_detection::layers(), kPalmSeed), palm().bytes);
}

// dumps writes the shortest heads and keeps the dict's order, so equal bytes mean the metadata
// uses the shortest forms too.
constexpr const char* kRoundTrip = R"(
import cbor2, sys
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    if cbor2.dumps(cbor2.loads(data)) != data:
        sys.exit(path + ": cbor2 re-encodes differently")
)";

TEST(PlaceholderFiles, MetadataIsCanonicalForCbor2) {
  const std::string python = testing::python();
  ASSERT_FALSE(python.empty()) << "no python3 at TARN_PYTHON";
  const testing::ScratchDir dir("weightpack");
  const std::string script(kRoundTrip);
  std::string command = python + " " + dir.write("roundtrip.py", std::span(script));
  // File names come from the sizes, which differ between the two, so neither overwrites the other.
  for (const Generated* g : {&palm(), &landmark()})
    command += " " + dir.write(std::to_string(g->bytes.size()) + ".cbor", g->pack.metadata_bytes());
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace hand_detection
