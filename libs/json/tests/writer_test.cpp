/*
 * Pins the exact text that json::to_json, json::Writer and json::debug_text produce, so a change
 * in spacing, float format or escaping fails a string comparison. One shared window value goes
 * through both the JSON and the debug output, which shows how they differ, such as null against
 * None. Tables cover float formats, and one test reads written text back to show where a round
 * trip stops.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_types.h"

namespace {

using namespace sample;

Window monitor() {
  // Holds a negative x, whole floats that must keep their ".0", and an empty optional, which is
  // null in JSON and None in debug text.
  return Window{1,
                "N",
                -1920,
                1.25,
                window_type::Display{0.0f, 60.0f, false},
                {true, Resolution::R1080p, Fps::F60},
                std::nullopt};
}

TEST(Writer, CompactLayout) {
  EXPECT_EQ(
      json::to_json(monitor()),
      R"({"id":1,"name":"N","x":-1920,"scale_factor":1.25,"window_type":{"Display":{"rotation":0.0,"refresh_rate":60.0,"is_primary":false}},"properties":{"enabled":true,"capture_resolution":"R1080p","capture_fps":"F60"},"node_id":null})");
  // The payload decides the shape: none gives the bare name, one value stands directly under the
  // name, and two become an array.
  EXPECT_EQ(json::to_json(Message{message::Ping{}}), R"("Ping")");
  EXPECT_EQ(json::to_json(Message{message::Remote{"127.0.0.1:4242"}}),
            R"({"Remote":"127.0.0.1:4242"})");
  EXPECT_EQ(json::to_json(Message{message::AddDisplay{1, 2}}), R"({"AddDisplay":[1.0,2.0]})");
}

TEST(Writer, PrettyLayout) {
  EXPECT_EQ(json::to_json(Properties{true, Resolution::R1080p, Fps::F60}, json::Layout::Pretty),
            "{\n"
            "  \"enabled\": true,\n"
            "  \"capture_resolution\": \"R1080p\",\n"
            "  \"capture_fps\": \"F60\"\n"
            "}");
  Document doc;
  // Puts an empty list inside a non-empty map: the map breaks over lines while the list stays [].
  doc.setups["Desk"] = {};
  EXPECT_EQ(json::to_json(doc, json::Layout::Pretty),
            "{\n"
            "  \"windows\": [],\n"
            "  \"setups\": {\n"
            "    \"Desk\": []\n"
            "  },\n"
            "  \"counts\": {},\n"
            "  \"grid\": [\n"
            "    0,\n"
            "    0\n"
            "  ],\n"
            "  \"messages\": [],\n"
            "  \"note\": null\n"
            "}");
}

TEST(Writer, FloatsAtTheirOwnWidth) {
  struct Case {
    double value;
    bool as_f32;
    std::string expected;
  };
  // Width matters: 0.1 narrowed to float prints as 0.1 only if the digits are chosen for a float,
  // while 1.1f widened to double shows 1.100000023841858.
  const Case cases[] = {
      {0.1, true, "0.1"},
      {0.1, false, "0.1"},
      {static_cast<double>(1.1f), false, "1.100000023841858"},
      {60, true, "60.0"},
      {-2.5, true, "-2.5"},
      {0.015, true, "0.015"},
      {1e16, false, "1e+16"},
      {1.5e-5, false, "1.5e-05"},
      {0.0001, false, "0.0001"},
      {123456789012345680.0, false, "1.2345678901234568e+17"},
      {-0.0, false, "-0.0"},
      {std::numeric_limits<double>::quiet_NaN(), false, "null"},
      {std::numeric_limits<double>::infinity(), true, "null"},
  };
  for (const auto& c : cases) {
    json::Writer w;
    if (c.as_f32) {
      w.f32(static_cast<float>(c.value));
    } else {
      w.f64(c.value);
    }
    EXPECT_EQ(w.text(), c.expected) << c.value;
  }
}

TEST(Writer, Escaping) {
  EXPECT_EQ(json::to_json(std::string("a\"b\\c\b\f\n\r\t\x1b\x01/\x7f\xc3\xa9")),
            "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u001b\\u0001/\x7f\xc3\xa9\"");
}

TEST(Writer, NonFiniteFloatIsNullAndCannotBeReadBack) {
  Placement p;
  p.curvature = std::numeric_limits<float>::quiet_NaN();
  const std::string text = json::to_json(p);
  EXPECT_EQ(text, R"({"translation":[0.0,0.0,0.0],"curvature":null,"corner_radius":0.0})");
  auto back = json::from_json<Placement>(text);
  // ASSERT ends the test if reading succeeds, so error() is not asked of a result that holds a
  // value.
  ASSERT_FALSE(back);
  EXPECT_EQ(back.error().message, "invalid type: null, expected f32");
}

TEST(DebugText, Shapes) {
  EXPECT_EQ(json::debug_text(monitor()),
            "Window { id: 1, name: \"N\", x: -1920, scale_factor: 1.25, window_type: Display { "
            "rotation: 0.0, refresh_rate: 60.0, is_primary: false }, properties: Properties { "
            "enabled: true, capture_resolution: R1080p, capture_fps: F60 }, node_id: None }");
  EXPECT_EQ(json::debug_text(Message{message::AddDisplay{1, 0}}), "AddDisplay(1.0, 0.0)");
  EXPECT_EQ(json::debug_text(Message{message::Remote{"a\"b\nc"}}), "Remote(\"a\\\"b\\nc\")");
  EXPECT_EQ(json::debug_text(Message{message::Ping{}}), "Ping");
  EXPECT_EQ(json::debug_text(std::optional<std::pair<int, int>>({2, 3})), "Some((2, 3))");
  EXPECT_EQ(json::debug_text(std::vector<int>{}), "[]");
  // The length is given because the text holds a zero byte; from the pointer alone the string
  // would end after the '\r'.
  EXPECT_EQ(json::debug_text(std::string("\t\r\0\x1b", 4)), "\"\\t\\r\\0\\u{1b}\"");
}

TEST(DebugText, Floats) {
  struct Case {
    double value;
    std::string expected;
  };
  // Exponents differ from the JSON writer's: 1e16 here against 1e+16 there, and 1.5e-5 against
  // 1.5e-05. Non-finite values keep a name instead of becoming null.
  const Case cases[] = {{1, "1.0"},
                        {0.5, "0.5"},
                        {-2.5, "-2.5"},
                        {1e16, "1e16"},
                        {1.5e-5, "1.5e-5"},
                        {0.0001, "0.0001"},
                        {0, "0.0"},
                        {1e15, "1000000000000000.0"},
                        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
                        {-std::numeric_limits<double>::infinity(), "-inf"}};
  for (const auto& c : cases)
    EXPECT_EQ(json::debug_text(c.value), c.expected);
  EXPECT_EQ(json::debug_text(0.1f), "0.1");
  EXPECT_EQ(json::debug_text(std::numeric_limits<float>::infinity()), "inf");
}

}  // namespace
