/*
 * Covers the stored glasses state and its update message in JSON and debug form, then the
 * functions that reset a state and route its axes. The text constants below are shared: the
 * compact and pretty layouts must describe the same default state, and many cases are built by
 * adding to, or cutting from, the list of required members. Those cuts search for member names, so
 * renaming or reordering a member in a constant affects the tests that slice it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common_kvo/glass_state.h"

namespace {

using namespace common_kvo;
using ar_driver_utils::YawPitchRoll;

// Members stand in the writer's order, since this text is compared with its output exactly. The
// update tests also embed it as the nested state.
const std::string kDefaultCompact =
    R"({"name":"XREAL Air 2 Pro","pause_3dof":false,"yaw_sensitivity":1.0,"invert_yaw":false,"pitch_sensitivity":1.0,)"
    R"("invert_pitch":false,"roll_sensitivity":1.0,"invert_roll":false,"glasses_sensitivity":1.0,)"
    R"("six_dof_sensitivity":5.0,"pause_6dof":false,"auto_electrochromic_film":false,)"
    R"("axis_pairs":[["yaw","yaw"],["pitch","pitch"],["roll","roll"]]})";

// The indentation and line breaks inside the raw string are part of the expected output, so
// reformatting it breaks the test. Even the short inner pairs are spread over several lines.
const std::string kDefaultPretty = R"({
  "name": "XREAL Air 2 Pro",
  "pause_3dof": false,
  "yaw_sensitivity": 1.0,
  "invert_yaw": false,
  "pitch_sensitivity": 1.0,
  "invert_pitch": false,
  "roll_sensitivity": 1.0,
  "invert_roll": false,
  "glasses_sensitivity": 1.0,
  "six_dof_sensitivity": 5.0,
  "pause_6dof": false,
  "auto_electrochromic_film": false,
  "axis_pairs": [
    [
      "yaw",
      "yaw"
    ],
    [
      "pitch",
      "pitch"
    ],
    [
      "roll",
      "roll"
    ]
  ]
})";

// The ten members without a value of their own.
const std::string kRequired =
    R"("pause_3dof":false,"yaw_sensitivity":1,"invert_yaw":false,"pitch_sensitivity":1,"invert_pitch":false,)"
    R"("roll_sensitivity":1,"invert_roll":false,"glasses_sensitivity":1,"six_dof_sensitivity":5,"pause_6dof":false)";

// The extra members need a leading comma, because they follow the required ones directly; an empty
// string adds nothing.
std::string state_with(const std::string& members) {
  return "{" + kRequired + members + "}";
}

// Leaves out the position, which would change whenever a shared text constant grew or shrank.
std::string outcome(const std::string& text) {
  auto state = json::from_json<GlassStatePersistent>(text);
  return state ? "ok" : state.error().message;
}

TEST(GlassStateJson, DefaultStateInBothLayouts) {
  // Only the name is set, so the other values checked here are the record's own defaults.
  const GlassStatePersistent state{.name = "XREAL Air 2 Pro"};
  EXPECT_EQ(json::to_json(state), kDefaultCompact);
  EXPECT_EQ(json::to_json(state, json::Layout::Pretty), kDefaultPretty);
  EXPECT_EQ(json::from_json<GlassStatePersistent>(kDefaultPretty), state);
  EXPECT_EQ(json::from_json<GlassStatePersistent>(kDefaultCompact), state);
}

TEST(GlassStateJson, MembersWithValuesOfTheirOwn) {
  // Name, auto_electrochromic_film and axis_pairs are missing, and each takes its default: an
  // empty name, false and the three identity pairs.
  auto bare = json::from_json<GlassStatePersistent>(state_with(""));
  ASSERT_TRUE(bare) << bare.error().text();
  EXPECT_EQ(*bare, GlassStatePersistent{});
  // Everything from pause_3dof onwards is reused from the default text, so only the name differs.
  EXPECT_EQ(json::to_json(*bare),
            R"({"name":"",)" + kDefaultCompact.substr(kDefaultCompact.find("\"pause_3dof\"")));

  // An empty list that is present stays empty; the default pairs replace only a missing member.
  auto empty_pairs = json::from_json<GlassStatePersistent>(state_with(R"(,"axis_pairs":[])"));
  ASSERT_TRUE(empty_pairs);
  EXPECT_TRUE(empty_pairs->axis_pairs.empty());

  // Order does not matter in an object, and the unknown extra_setting is skipped with everything
  // inside it.
  auto reordered = json::from_json<GlassStatePersistent>(
      R"({"axis_pairs":[["yaw","roll"]],"extra_setting":{"a":[1,2]},"auto_electrochromic_film":true,)"
      R"("pause_6dof":false,"six_dof_sensitivity":5,"glasses_sensitivity":1,"invert_roll":false,"roll_sensitivity":1,)"
      R"("invert_pitch":false,"pitch_sensitivity":1,"invert_yaw":false,"yaw_sensitivity":2,"pause_3dof":false,)"
      R"("name":"Viture One"})");
  ASSERT_TRUE(reordered) << reordered.error().text();
  EXPECT_EQ(reordered->yaw_sensitivity, 2.0f);
  EXPECT_TRUE(reordered->auto_electrochromic_film);
  EXPECT_EQ(reordered->axis_pairs, (std::vector<AxisPair>{{"yaw", "roll"}}));
  // The sensitivity was read from the integer 2 but is written as a float, 2.0.
  EXPECT_NE(json::to_json(*reordered).find(R"("yaw_sensitivity":2.0,)"), std::string::npos);

  // Eleven elements reach just past the last required member, pause_6dof, so the final true
  // belongs to it. The two members after it take their defaults.
  auto eleven =
      json::from_json<GlassStatePersistent>(R"(["A",false,1,false,1,false,1,false,1,5,true])");
  ASSERT_TRUE(eleven) << eleven.error().text();
  EXPECT_FALSE(eleven->auto_electrochromic_film);
  EXPECT_EQ(eleven->axis_pairs, default_axis_pairs());
  EXPECT_TRUE(eleven->pause_6dof);
  // The twelfth element is auto_electrochromic_film; only the axis pairs are still filled in.
  auto twelve =
      json::from_json<GlassStatePersistent>(R"(["A",false,1,false,1,false,1,false,1,5,true,true])");
  ASSERT_TRUE(twelve);
  EXPECT_TRUE(twelve->auto_electrochromic_film);
  EXPECT_EQ(twelve->axis_pairs, default_axis_pairs());
}

TEST(GlassStateJson, RefusedTexts) {
  // A default covers a missing member, not a null one. A length error gives the index of the first
  // required element that is absent: the empty array reports 1 because the name at index 0 has a
  // default, and ten elements report 10, the place of pause_6dof. Repeating a member is an error
  // even though its value could simply be replaced. A pair must have exactly two strings.
  const std::pair<std::string, std::string> cases[] = {
      {state_with(R"(,"name":null)"), "invalid type: null, expected a string"},
      {state_with(R"(,"auto_electrochromic_film":null)"), "invalid type: null, expected a boolean"},
      {state_with(R"(,"axis_pairs":null)"), "invalid type: null, expected a sequence"},
      {R"({"name":"A","yaw_sensitivity":1})", "missing field `pause_3dof`"},
      {R"({"pause_3dof":false})", "missing field `yaw_sensitivity`"},
      {state_with(R"(,"invert_yaw":true)"), "duplicate field `invert_yaw`"},
      {"{" + kRequired.substr(kRequired.find("\"yaw_sensitivity\"")) + "}",
       "missing field `pause_3dof`"},
      {state_with(R"(,"axis_pairs":[["yaw"]])"), "invalid length 1, expected a tuple of size 2"},
      {state_with(R"(,"axis_pairs":[[]])"), "invalid length 0, expected a tuple of size 2"},
      {state_with(R"(,"axis_pairs":[["yaw","roll","pitch"]])"), "trailing characters"},
      {state_with(R"(,"axis_pairs":["yaw"])"),
       "invalid type: string \"yaw\", expected a tuple of size 2"},
      {state_with(R"(,"axis_pairs":[["yaw",1]])"), "invalid type: integer `1`, expected a string"},
      {"[]", "invalid length 1, expected struct GlassStatePersistent with 13 elements"},
      {R"(["A",false,1])",
       "invalid length 3, expected struct GlassStatePersistent with 13 elements"},
      {R"(["A",false,1,false,1,false,1,false,1,5])",
       "invalid length 10, expected struct GlassStatePersistent with 13 elements"},
      {R"("state")", "invalid type: string \"state\", expected struct GlassStatePersistent"},
      // A number a 32-bit float cannot hold would be written as null and wreck the file.
      {"{" + std::string(R"("yaw_sensitivity":1e39,)") +
           kRequired.substr(kRequired.find("\"invert_yaw\"")) + R"(,"pause_3dof":false})",
       "invalid value: floating point `1e39`, expected f32"},
      {"{" + kRequired.substr(0, kRequired.find("\"six_dof")) +
           R"("six_dof_sensitivity":-3.5e38,"pause_6dof":true})",
       "invalid value: floating point `-3.5e38`, expected f32"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(outcome(text), expected) << "input: " << text;
}

TEST(GlassesSettingsUpdateJson, ReadAndWritten) {
  // Both members are optional, so an empty object, explicit nulls and an absent state all read as
  // none. The array form accepts the integer 25 for the field of view.
  const std::pair<std::string, GlassesSettingsUpdate> accepted[] = {
      {"{}", {}},
      {R"({"camera_fov":null,"glass_state":null})", {}},
      {R"({"camera_fov":30.0,"glass_state":null})", {30.0f, std::nullopt}},
      {R"([25,null])", {25.0f, std::nullopt}},
      {R"({"glass_state":)" + kDefaultCompact + "}",
       {std::nullopt, GlassStatePersistent{.name = "XREAL Air 2 Pro"}}},
  };
  for (const auto& [text, expected] : accepted)
    EXPECT_EQ(json::from_json<GlassesSettingsUpdate>(text), expected) << text;

  // An object may leave out either member, but an array must hold both, so [25] is refused while
  // [25,null] is accepted. A state that is present must be complete: an empty one fails on its
  // first required member.
  const std::pair<std::string, std::string> refused[] = {
      {R"({"camera_fov":"25"})", "invalid type: string \"25\", expected f32"},
      {R"({"camera_fov":1e39})", "invalid value: floating point `1e39`, expected f32"},
      {R"({"camera_fov":1,"camera_fov":2})", "duplicate field `camera_fov`"},
      {R"({"glass_state":{}})", "missing field `pause_3dof`"},
      {R"([25])", "invalid length 1, expected struct GlassesSettingsUpdate with 2 elements"},
  };
  for (const auto& [text, expected] : refused) {
    auto update = json::from_json<GlassesSettingsUpdate>(text);
    EXPECT_EQ(update ? "ok" : update.error().message, expected) << "input: " << text;
  }

  EXPECT_EQ(
      json::to_json(GlassesSettingsUpdate{25.0f, GlassStatePersistent{.name = "XREAL Air 2 Pro"}}),
      R"({"camera_fov":25.0,"glass_state":)" + kDefaultCompact + "}");
  // A NaN has no JSON number and is written as null, which reads back as no field of view at all.
  EXPECT_EQ(json::to_json(GlassesSettingsUpdate{std::nanf(""), std::nullopt}),
            R"({"camera_fov":null,"glass_state":null})");
}

TEST(GlassState, ResetAndDefaultPairs) {
  GlassStatePersistent state{.name = "Viture One"};
  // These fields are moved off their defaults so that the comparison below would notice one that
  // the reset left behind.
  state.pause_3dof = true;
  state.yaw_sensitivity = -2;
  state.six_dof_sensitivity = 0;
  state.auto_electrochromic_film = true;
  state.axis_pairs = {{"yaw", "roll"}};
  reset_glass_state_keep_name(state);
  EXPECT_EQ(state, GlassStatePersistent{.name = "Viture One"});
  // The reset restores the three identity pairs rather than leaving the list empty.
  EXPECT_EQ(state.axis_pairs.size(), 3u);

  // A list with a single pair counts as chosen and must not be completed.
  GlassStatePersistent one_pair;
  one_pair.axis_pairs = {{"yaw", "roll"}};
  ensure_default_axis_pairs(one_pair);
  EXPECT_EQ(one_pair.axis_pairs, (std::vector<AxisPair>{{"yaw", "roll"}}));
  GlassStatePersistent no_pairs;
  // A fresh state already has the default pairs, so they are cleared to reach the empty case.
  no_pairs.axis_pairs.clear();
  ensure_default_axis_pairs(no_pairs);
  EXPECT_EQ(no_pairs.axis_pairs, default_axis_pairs());
}

// One routing case: the pairs and settings to apply, and the angles expected for the shared input.
// Yaw has no inversion flag here, so it keeps the state's default.
struct AxisCase {
  std::string name;
  std::vector<AxisPair> pairs;
  float yaw_sensitivity = 1, pitch_sensitivity = 1, roll_sensitivity = 1;
  bool invert_pitch = false, invert_roll = false;
  YawPitchRoll expected;
};

TEST(GlassState, AxisSensitivityByPairs) {
  // The three angles differ, so each result shows which source axis it came from.
  const YawPitchRoll input{0.1f, 0.2f, 0.3f};
  // Sensitivity and inversion belong to the output axis, not to the source. With yaw and roll
  // swapped, yaw is 0.3 * 2 = 0.6 and roll is 0.1 * 3 = 0.3. In the last case pitch reads roll and
  // is inverted and doubled, -0.3 * 2 = -0.6, while roll reads itself and gives -0.3. The source
  // "Roll" is not recognised and falls back to yaw, 0.1, and a pair for the output "Pitch" matches
  // no axis.
  const AxisCase cases[] = {
      {"default pairs", default_axis_pairs(), 1, 1, 1, false, false, {0.1f, 0.2f, 0.3f}},
      {"no pairs", {}, 1, 1, 1, false, false, {0.1f, 0.2f, 0.3f}},
      {"yaw and roll swapped",
       {{"yaw", "roll"}, {"roll", "yaw"}},
       2,
       1,
       3,
       false,
       false,
       {0.6f, 0.2f, 0.3f}},
      {"first pair counts",
       {{"yaw", "roll"}, {"yaw", "pitch"}},
       1,
       1,
       1,
       false,
       false,
       {0.3f, 0.2f, 0.3f}},
      {"unknown source follows yaw",
       {{"pitch", "Roll"}},
       1,
       1,
       1,
       false,
       false,
       {0.1f, 0.1f, 0.3f}},
      {"output names are exact", {{"Pitch", "roll"}}, 1, 1, 1, false, false, {0.1f, 0.2f, 0.3f}},
      {"inversion belongs to the output",
       {{"pitch", "roll"}},
       1,
       2,
       1,
       true,
       true,
       {0.1f, -0.6f, -0.3f}},
  };
  for (const auto& c : cases) {
    // A new state for every case keeps settings from leaking into the next one.
    GlassStatePersistent state;
    state.axis_pairs = c.pairs;
    state.yaw_sensitivity = c.yaw_sensitivity;
    state.pitch_sensitivity = c.pitch_sensitivity;
    state.roll_sensitivity = c.roll_sensitivity;
    state.invert_pitch = c.invert_pitch;
    state.invert_roll = c.invert_roll;
    const YawPitchRoll out = axis_sensitivity_by_pairs(state, input);
    // The products are rounded in 32-bit arithmetic, so they are compared with a tolerance of a
    // few units in the last place.
    EXPECT_FLOAT_EQ(out.yaw, c.expected.yaw) << c.name;
    EXPECT_FLOAT_EQ(out.pitch, c.expected.pitch) << c.name;
    EXPECT_FLOAT_EQ(out.roll, c.expected.roll) << c.name;
  }
}

TEST(GlassStateDebug, Forms) {
  EXPECT_EQ(json::debug_text(GlassesSettingsUpdate{40.0f, std::nullopt}),
            "GlassesSettingsUpdate { camera_fov: Some(40.0), glass_state: None }");
  // Axis pairs print as tuples in round brackets, where the JSON form uses nested arrays.
  EXPECT_EQ(
      json::debug_text(GlassStatePersistent{.name = "A"}),
      R"(GlassStatePersistent { name: "A", pause_3dof: false, yaw_sensitivity: 1.0, invert_yaw: false, )"
      R"(pitch_sensitivity: 1.0, invert_pitch: false, roll_sensitivity: 1.0, invert_roll: false, )"
      R"(glasses_sensitivity: 1.0, six_dof_sensitivity: 5.0, pause_6dof: false, auto_electrochromic_film: false, )"
      R"(axis_pairs: [("yaw", "yaw"), ("pitch", "pitch"), ("roll", "roll")] })");
}

}  // namespace
