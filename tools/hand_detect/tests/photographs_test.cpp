/*
 * Runs the built hand_detect program as a child process and checks its exit status, standard
 * output and standard error. On success the output is parsed into Output through the
 * json::Describe specialisations, whose keys have to match those hands_json writes. Photographs
 * test the detection, a plain grey image the empty result, and a table of bad arguments and files
 * the refusals.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace hand_detect {
namespace {

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct Landmark {
  std::uint64_t index = 0;
  double x = 0, y = 0, z = 0;
};
struct Hand {
  int handedness = 0;
  std::string hand;
  double score = 0, presence = 0;
  Box box;
  std::vector<Landmark> landmarks;
};
struct Output {
  std::vector<Hand> hands;
};

}  // namespace
}  // namespace hand_detect

// The specialisations have to stand outside hand_detect and before the first from_json<Output>,
// which is why the unnamed namespace is closed above and opened again below. Output needs Hand
// described, and Hand needs Box and Landmark.
template <>
struct json::Describe<hand_detect::Box> {
  using B = hand_detect::Box;
  static constexpr std::string_view name = "Box";
  static constexpr auto fields = std::tuple{json::field("x1", &B::x1), json::field("y1", &B::y1),
                                            json::field("x2", &B::x2), json::field("y2", &B::y2)};
};
template <>
struct json::Describe<hand_detect::Landmark> {
  using L = hand_detect::Landmark;
  static constexpr std::string_view name = "Landmark";
  static constexpr auto fields =
      std::tuple{json::field("index", &L::index), json::field("x", &L::x), json::field("y", &L::y),
                 json::field("z", &L::z)};
};
template <>
struct json::Describe<hand_detect::Hand> {
  using H = hand_detect::Hand;
  static constexpr std::string_view name = "Hand";
  static constexpr auto fields = std::tuple{json::field("handedness", &H::handedness),
                                            json::field("hand", &H::hand),
                                            json::field("score", &H::score),
                                            json::field("presence", &H::presence),
                                            json::field("box", &H::box),
                                            json::field("landmarks", &H::landmarks)};
};
template <>
struct json::Describe<hand_detect::Output> {
  static constexpr std::string_view name = "Output";
  static constexpr auto fields = std::tuple{json::field("hands", &hand_detect::Output::hands)};
};

namespace hand_detect {
namespace {

using namespace std::chrono_literals;

struct Finished {
  int status = -1;
  std::string out, err;
};

Finished run(const std::vector<std::string>& arguments) {
  platform::testing::ChildProcess child(HAND_DETECT_PROGRAM, arguments);
  // No exit within 120 seconds leaves the optional empty and becomes -1, a status none of the
  // tests expects.
  const std::optional<int> status = child.wait_for_exit(120s);
  return {status.value_or(-1), child.standard_output(), child.standard_error()};
}

struct Point {
  double x, y;
};

// Photographs of one left hand (fingerpose's assets, 480 x 640, not mirrored) with its five
// fingertips (landmarks 4, 8, 12, 16, 20) marked by hand; curled fingertips where they sit in
// the fist.
struct Photograph {
  const char* file;
  std::array<Point, 5> fingertips;
  std::optional<int> handedness;  // the network's class: 1 a left hand in an image as taken
};

const Photograph kPhotographs[] = {
    {"nocurl.jpg", {{{350, 312}, {216, 105}, {282, 385}, {280, 390}, {278, 392}}}, 1},
    {"halfcurl.jpg", {{{336, 305}, {330, 218}, {275, 385}, {272, 390}, {270, 392}}}, 1},
    // The network takes the fist for a right hand.
    {"fullcurl.jpg", {{{322, 296}, {282, 372}, {262, 385}, {248, 392}, {235, 398}}}, std::nullopt},
};

TEST(HandDetect, FindsTheOneHandOfEachPhotographWithItsFingertips) {
  // Six per cent of the picture's diagonal: hypot(480, 640) is 800, so a tip may lie up to 48
  // pixels off.
  const double tolerance = 0.06 * std::hypot(480.0, 640.0);
  for (const Photograph& photo : kPhotographs) {
    SCOPED_TRACE(photo.file);
    const Finished r = run({std::string(HAND_PHOTOGRAPHS) + "/" + photo.file});
    // A failed ASSERT ends the whole test and leaves the remaining photographs unchecked, while a
    // failed EXPECT lets the loop go on.
    ASSERT_EQ(r.status, 0) << r.err;
    const auto output = json::from_json<Output>(r.out);
    ASSERT_TRUE(output) << r.out;
    ASSERT_EQ(output->hands.size(), 1u) << r.out;
    const Hand& hand = output->hands.front();
    EXPECT_GT(hand.score, 0.65);
    EXPECT_GE(hand.presence, 0.65);
    // Has to hold before the loops below index landmarks 0 to 20.
    ASSERT_EQ(hand.landmarks.size(), 21u);
    for (std::size_t i = 0; i < 21; ++i)
      EXPECT_EQ(hand.landmarks[i].index, i);
    for (std::size_t f = 0; f < 5; ++f) {
      // Fingertips are four landmarks apart: f = 0 gives 4 and f = 4 gives 20.
      const Landmark& tip = hand.landmarks[4 + 4 * f];
      EXPECT_LE(std::hypot(tip.x - photo.fingertips[f].x, tip.y - photo.fingertips[f].y), tolerance)
          << "fingertip " << f << " at " << tip.x << ", " << tip.y;
    }
    // hands_json prints class 1 as "left". Without an expected class, neither the number nor the
    // word is checked.
    if (photo.handedness) {
      EXPECT_EQ(hand.handedness, *photo.handedness);
      EXPECT_EQ(hand.hand, "left");
    }
    // The region box holds the hand.
    for (const Landmark& l : hand.landmarks) {
      // Edges count as inside. Box and landmarks are both printed with two decimals, and rounding
      // keeps their order, so a point on the edge cannot fall out through printing.
      EXPECT_TRUE(l.x >= hand.box.x1 && l.x <= hand.box.x2 && l.y >= hand.box.y1 &&
                  l.y <= hand.box.y2)
          << l.index;
    }
  }
}

TEST(HandDetect, AnImageWithoutAHandGivesAnEmptyList) {
  const platform::testing::TempDir dir("hand-detect-test");
  const std::string wall = (dir.path() / "wall.png").string();
  // An even grey picture of 320 * 240 * 3 = 230400 bytes, with nothing in it to detect.
  std::vector<unsigned char> grey(320 * 240 * 3, 200);
  ASSERT_NE(stbi_write_png(wall.c_str(), 320, 240, 3, grey.data(), 320 * 3), 0);
  const Finished r = run({wall});
  // Finding no hand is a success with status 0, not an error.
  ASSERT_EQ(r.status, 0) << r.err;
  const auto output = json::from_json<Output>(r.out);
  ASSERT_TRUE(output) << r.out;
  EXPECT_TRUE(output->hands.empty());
}

TEST(HandDetect, RefusesWhatItCannotRead) {
  const platform::testing::TempDir dir("hand-detect-test");
  // Named like a PNG, but stb_image judges by content. The temporary stream below closes at the
  // end of its statement, so the text is on disk before the program starts.
  const std::string text = (dir.path() / "notes.png").string();
  { std::ofstream(text) << "not an image"; }
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  };
  // Status 1 means a file that could not be read, 2 a wrong command line. The usage cases end
  // before a file is opened, so `text` stands there unread.
  const Case cases[] = {
      {{text}, 1, "cannot read the image"},
      {{(dir.path() / "missing.jpg").string()}, 1, "cannot read the image"},
      {{}, 2, "usage"},
      {{"--max-hands", "two", text}, 2, "usage"},
      {{text, text}, 2, "usage"},
  };
  for (const Case& c : cases) {
    const Finished r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace hand_detect
