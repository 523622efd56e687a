/*
 * Checks how display setups and their nested states and transforms are written as JSON, read back,
 * refused and printed for debugging. Written text is compared character for character, so member
 * order, number format and indentation all count. Reading is tried with objects and with
 * positional arrays, where members may be left out only if they have a default. The refusal tables
 * pin the exact error message, and the object cases reuse the shared example monitor so that only
 * the part under test varies.
 */
#include <gtest/gtest.h>

#include "common_kvo/orvale_display_setup.h"
#include "record_texts.h"

namespace {

using namespace common_kvo;
using record_texts::example_monitor;
using record_texts::kExampleMonitor;

// The argument is pasted straight after the monitor's closing brace, so it must be empty or begin
// with a comma. Passing `,"curvature":1` yields an object with three members; passing nothing
// leaves curvature out.
std::string state_text(const std::string& members) {
  return R"({"transform":{},"rendering_window":)" + kExampleMonitor + members + "}";
}

TEST(OrvaleDisplaySetupJson, CompactExample) {
  ArDisplaySetupState state;
  state.transform.translation = glm::vec3(0, 0, -2);
  state.rendering_window = example_monitor();
  state.curvature = 0.5f;
  OrvaleDisplaySetup setup;
  setup.setups["Desk"] = {state};
  const std::string text =
      R"({"setups":{"Desk":[{"transform":{"translation":[0.0,0.0,-2.0],"rotation":[0.0,0.0,0.0,1.0],"scale":[1.0,1.0,1.0]},)"
      R"("rendering_window":)" +
      kExampleMonitor + R"(,"curvature":0.5,"corner_radius":0.015}]}})";
  // corner_radius was never assigned above, so the 0.015 in the text comes from the state's own
  // default. Likewise the rotation and scale shown are the defaults of a fresh transform.
  EXPECT_EQ(json::to_json(setup), text);
  EXPECT_EQ(json::from_json<OrvaleDisplaySetup>(text), setup);
}

TEST(OrvaleDisplaySetupJson, PrettyLayout) {
  OrvaleDisplaySetup setup;
  EXPECT_EQ(json::to_json(setup, json::Layout::Pretty), "{\n  \"setups\": {}\n}");
  setup.setups["Empty"] = {};
  EXPECT_EQ(json::to_json(setup, json::Layout::Pretty),
            "{\n  \"setups\": {\n    \"Empty\": []\n  }\n}");

  Transform transform;
  // glm::quat takes w first here, while the text lists x, y, z, w. The leading 0.5 therefore ends
  // up last in the expected rotation.
  transform.rotation = glm::quat(0.5f, -0.5f, 0.5f, 0.25f);
  EXPECT_EQ(json::to_json(transform, json::Layout::Pretty), R"({
  "translation": [
    0.0,
    0.0,
    0.0
  ],
  "rotation": [
    -0.5,
    0.5,
    0.25,
    0.5
  ],
  "scale": [
    1.0,
    1.0,
    1.0
  ]
})");
}

TEST(OrvaleDisplaySetupJson, DefaultsAndMaps) {
  // The integer 1 is accepted where a float is expected.
  auto state = json::from_json<ArDisplaySetupState>(state_text(R"(,"curvature":1)"));
  ASSERT_TRUE(state) << state.error().text();
  EXPECT_EQ(state->corner_radius, 0.015f);
  EXPECT_EQ(state->curvature, 1.0f);
  EXPECT_EQ(state->transform, Transform{});

  auto scaled = json::from_json<Transform>(R"({"scale":[2,2,2]})");
  ASSERT_TRUE(scaled);
  EXPECT_EQ(*scaled, (Transform{glm::vec3(0.0f), glm::quat(1, 0, 0, 0), glm::vec3(2.0f)}));
  // The outer array stands for the transform's fields in order, so its single element is the
  // translation, and rotation and scale keep their defaults.
  auto arrays = json::from_json<Transform>(R"([[1,2,3]])");
  ASSERT_TRUE(arrays);
  EXPECT_EQ(arrays->translation, glm::vec3(1, 2, 3));
  EXPECT_EQ(json::from_json<Transform>("[]"), Transform{});
  // A rotation of length 2 comes back unchanged: reading does not normalise, so code that needs a
  // unit quaternion must do that itself.
  auto unnormalised = json::from_json<Transform>(R"({"rotation":[0,0,0,2]})");
  ASSERT_TRUE(unnormalised);
  EXPECT_EQ(unnormalised->rotation.w, 2.0f);

  // Three of the four elements suffice because only corner_radius, the last one, has a default to
  // fall back on. Two elements are refused further down.
  auto short_state = json::from_json<ArDisplaySetupState>("[{}," + kExampleMonitor + ",0.25]");
  ASSERT_TRUE(short_state);
  EXPECT_EQ(short_state->corner_radius, 0.015f);

  // A repeated map key is no error, unlike a repeated struct field: the later list replaces the
  // earlier one. "A" ends with one state instead of none, and "a" stays a separate key.
  auto twice = json::from_json<OrvaleDisplaySetup>(
      R"({"setups":{"A":[],"A":[)" + state_text(R"(,"curvature":0)") + R"(],"a":[]}})");
  ASSERT_TRUE(twice) << twice.error().text();
  ASSERT_EQ(twice->setups.size(), 2u);
  EXPECT_EQ(twice->setups.at("A").size(), 1u);
  EXPECT_TRUE(twice->setups.at("a").empty());

  auto none = json::from_json<OrvaleDisplaySetup>(R"({"setups":{}})");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->setups.empty());
  auto empty_name = json::from_json<OrvaleDisplaySetup>(R"({"setups":{"":[]}})");
  ASSERT_TRUE(empty_name);
  EXPECT_TRUE(empty_name->setups.contains(""));
}

TEST(OrvaleDisplaySetupJson, RefusedTexts) {
  // When several fields are missing, the first in declaration order is named: `{"curvature":0}`
  // lacks two but reports `transform`. The value 1e39 is valid JSON yet exceeds the largest float,
  // about 3.4e38.
  const std::pair<std::string, std::string> states[] = {
      {state_text(""), "missing field `curvature`"},
      {R"({"curvature":0})", "missing field `transform`"},
      {R"({"transform":{},"curvature":0})", "missing field `rendering_window`"},
      {state_text(R"(,"curvature":null)"), "invalid type: null, expected f32"},
      {state_text(R"(,"curvature":1e39)"), "invalid value: floating point `1e39`, expected f32"},
      {state_text(R"(,"curvature":0,"corner_radius":"round")"),
       "invalid type: string \"round\", expected f32"},
      {"[{}," + kExampleMonitor + "]",
       "invalid length 2, expected struct ArDisplaySetupState with 4 elements"},
      {"[{}," + kExampleMonitor + ",0,0,0]", "trailing characters"},
      {"7", "invalid type: integer `7`, expected struct ArDisplaySetupState"},
  };
  for (const auto& [text, expected] : states) {
    auto state = json::from_json<ArDisplaySetupState>(text);
    // A text that is wrongly accepted yields "ok", which equals none of the expected messages, so
    // the row fails without touching an absent error.
    EXPECT_EQ(state ? "ok" : state.error().message, expected) << "input: " << text;
  }
  const std::pair<std::string, std::string> transforms[] = {
      {R"({"rotation":[0,0,1]})", "invalid length 3, expected a sequence of 4 f32 values"},
      {R"({"rotation":[0,0,0,1,0]})", "trailing characters"},
      {R"({"translation":"x"})", "invalid type: string \"x\", expected a sequence of 3 f32 values"},
      {R"({"scale":[1,1,null]})", "invalid type: null, expected f32"},
      {R"({"scale":[1,1,1],"scale":[1,1,1]})", "duplicate field `scale`"},
      {R"([[0,0,0],[0,0,0,1],[1,1,1],[]])", "trailing characters"},
      {"null", "invalid type: null, expected struct Transform"},
  };
  for (const auto& [text, expected] : transforms) {
    auto transform = json::from_json<Transform>(text);
    EXPECT_EQ(transform ? "ok" : transform.error().message, expected) << "input: " << text;
  }
  const std::pair<std::string, std::string> setups[] = {
      {"{}", "missing field `setups`"},
      {R"({"setups":[]})", "invalid type: sequence, expected a map"},
      {R"({"setups":{"A":{}}})", "invalid type: map, expected a sequence"},
      {"[]", "invalid length 0, expected struct OrvaleDisplaySetup with 1 element"},
  };
  for (const auto& [text, expected] : setups) {
    auto setup = json::from_json<OrvaleDisplaySetup>(text);
    EXPECT_EQ(setup ? "ok" : setup.error().message, expected) << "input: " << text;
  }
}

TEST(OrvaleDisplaySetupDebug, TransformAsArrays) {
  EXPECT_EQ(json::debug_text(Transform{}),
            "Transform { translation: [0.0, 0.0, 0.0], rotation: [0.0, 0.0, 0.0, 1.0], scale: "
            "[1.0, 1.0, 1.0] }");
}

}  // namespace
