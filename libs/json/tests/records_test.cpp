/*
 * Checks the codecs on whole records: random documents must survive writing and reading in both
 * layouts, unknown members must not reappear on output, and reading into a used object must clear
 * old optionals. Generator draws its values from one seeded engine, so the order of its calls
 * decides what each document holds.
 */
#include <gtest/gtest.h>

#include <random>

#include "json_testing/random_values.h"
#include "test_types.h"

namespace {

using namespace sample;

// Random records with finite values: writing and reading back gives equal records.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  Window window() {
    Window w;
    w.id = static_cast<std::uint32_t>(rng_());
    w.name = text();
    w.x = static_cast<std::int32_t>(rng_());
    // The bounds stay below the limits of double because the distribution needs their difference
    // to be finite; here it is 2e300.
    w.scale_factor = std::uniform_real_distribution<double>(-1e300, 1e300)(rng_);
    if (rng_() % 2) {
      w.window_type = window_type::Display{f32(), f32(), rng_() % 2 == 0};
    } else {
      w.window_type = window_type::PickedTarget{rng_() % 2 == 0};
    }
    // The moduli equal the number of enumerators, 4 and 2, and must follow if either enumeration
    // changes.
    w.properties = {rng_() % 2 == 0, static_cast<Resolution>(rng_() % 4),
                    static_cast<Fps>(rng_() % 2)};
    if (rng_() % 2) w.node_id = static_cast<std::uint32_t>(rng_());
    return w;
  }

  Document document() {
    Document d;
    for (int i = 0, n = static_cast<int>(rng_() % 4); i < n; ++i)
      d.windows.push_back(window());
    for (int i = 0, n = static_cast<int>(rng_() % 3); i < n; ++i) {
      auto& placements = d.setups[text()];
      for (int k = 0, m = static_cast<int>(rng_() % 3); k < m; ++k) {
        placements.push_back({{f32(), f32(), f32()}, f32(), f32()});
      }
    }
    d.counts[Fps::F60] = static_cast<std::int64_t>(rng_()) - (1LL << 31);
    d.grid = {static_cast<std::int32_t>(rng_()), static_cast<std::int32_t>(rng_())};
    // Holds one message of each alternative, so no document leaves a variant untested.
    d.messages = {Message{message::Ping{}}, Message{message::Remote{text()}},
                  Message{message::AddDisplay{f32(), f32()}}, Message{message::Activate{window()}}};
    if (rng_() % 2) d.note = text();
    return d;
  }

 private:
  // Finite values matter for the comparison too: a NaN is not equal to itself.
  float f32() { return json::testing::finite<float>(rng_); }

  std::string text() { return json::testing::awkward_text(rng_); }

  std::mt19937_64 rng_;
};

TEST(Records, WriteThenReadGivesEqualRecords) {
  Generator gen(42);
  for (int i = 0; i < 300; ++i) {
    const Document doc = gen.document();
    for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
      const std::string text = json::to_json(doc, layout);
      auto back = json::from_json<Document>(text);
      ASSERT_TRUE(back) << back.error().text() << "\n" << text;
      EXPECT_EQ(*back, doc) << text;
    }
  }
}

TEST(Records, UnknownMembersAreDroppedOnWriting) {
  auto props = json::from_json<Properties>(
      R"({"colour":"red","enabled":true,"capture_resolution":"R720p","capture_fps":"F30"})");
  ASSERT_TRUE(props);
  EXPECT_EQ(json::to_json(*props),
            R"({"enabled":true,"capture_resolution":"R720p","capture_fps":"F30"})");
}

TEST(Records, ReadingIntoAReusedValueResetsAbsentOptionals) {
  Window w;
  // A fresh Window starts with node_id empty and would pass even if null were ignored, so a value
  // is planted first.
  w.node_id = 5;
  json::Reader r(R"([1,"N",0,1.0,{"PickedTarget":[false]},[true,"R480p","F30"],null])");
  ASSERT_TRUE(json::Codec<Window>::read(r, w));
  EXPECT_FALSE(w.node_id.has_value());
}

}  // namespace
