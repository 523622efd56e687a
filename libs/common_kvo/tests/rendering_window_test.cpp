/*
 * Exercises the monitor record with its capture settings, window type and finder: plain helpers
 * and equality first, then JSON in both directions, then debug text. The JSON tests start from one
 * example monitor and change single members of its text, so a failure points at the member that
 * was altered. Accepted variations are compared by value or by writing them out again, while
 * refused ones are compared by their exact message. Debug output is checked apart from JSON
 * because the two treat non-finite numbers and absent values differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common_kvo/rendering_window.h"
#include "record_texts.h"

namespace {

using namespace common_kvo;
using record_texts::example_monitor;
using record_texts::kAbsent;
using record_texts::kExampleMonitor;
using record_texts::monitor_with;

TEST(DisplayRecords, CaptureRatesAndPresetWidths) {
  const std::pair<Fps, std::uint32_t> rates[] = {
      {Fps::F30, 30}, {Fps::F60, 60}, {Fps::F75, 75}, {Fps::F90, 90}, {Fps::F120, 120}};
  for (const auto& [fps, value] : rates)
    EXPECT_EQ(fps_value(fps), value);
  EXPECT_EQ(fps_digits(Fps::F120), "120");

  // Captured is the one resolution without a width of its own, so callers must handle an empty
  // result.
  const std::pair<Resolution, std::optional<std::uint32_t>> widths[] = {
      {Resolution::R480p, 640},
      {Resolution::R720p, 1280},
      {Resolution::R1080p, 1920},
      {Resolution::R1440p, 2560},
      {Resolution::R2160p, 3840},
      {Resolution::R4320p, 7680},
      {Resolution::Captured, std::nullopt}};
  for (const auto& [resolution, width] : widths)
    EXPECT_EQ(preset_width(resolution), width);
}

TEST(DisplayRecords, FinderIsASeparateCopy) {
  RenderingWindow window = example_monitor();
  DisplayFinder finder = display_finder_from_window(window);
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(finder, (DisplayFinder{1, "N"}));
  // The finder owns its string. Were it a view into the window, this assignment would change or
  // invalidate the name checked next.
  window.name = "changed";
  EXPECT_EQ(finder.name, "N");
}

TEST(DisplayRecords, Equality) {
  const RenderingWindow a = example_monitor();
  RenderingWindow b = a;
  EXPECT_EQ(a, b);
  b.friendly_name = "other";
  EXPECT_NE(a, b);
  b = a;
  // The example leaves this member empty. Zero is a present value, so it must not compare equal to
  // having no node at all.
  b.pipewire_node_id = 0;
  EXPECT_NE(a, b);
  RenderingWindow nan = a;
  // NaN is unequal to itself, so a record holding one differs even from its exact copy. Comparing
  // records after a round trip therefore works only with numbers that are not NaN.
  nan.window_type = window_type::Display{0.0f, std::numeric_limits<float>::quiet_NaN(), false};
  const RenderingWindow copy = nan;
  EXPECT_NE(nan, copy);
}

TEST(DisplayRecordsJson, MonitorInBothLayouts) {
  // Written in compact form, the value must match the shared text exactly, which also keeps the
  // two hand-written versions of the example in step.
  EXPECT_EQ(json::to_json(example_monitor()), kExampleMonitor);
  EXPECT_EQ(json::to_json(example_monitor(), json::Layout::Pretty), R"({
  "id": 1,
  "name": "N",
  "friendly_name": "F",
  "x": -1920,
  "y": 0,
  "width": 1920,
  "height": 1080,
  "scale_factor": 1.25,
  "window_type": {
    "Display": {
      "rotation": 0.0,
      "refresh_rate": 60.0,
      "is_primary": false
    }
  },
  "properties": {
    "enabled": true,
    "capture_resolution": "R1080p",
    "capture_fps": "F60"
  },
  "pipewire_node_id": null
})");
  auto back = json::from_json<RenderingWindow>(kExampleMonitor);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, example_monitor());
}

TEST(DisplayRecordsJson, AcceptedVariations) {
  // Leaving the optional member out reads the same as null, and writing always spells out the
  // null. The result is therefore the full example text again, not the shortened input.
  auto without_node =
      json::from_json<RenderingWindow>(monitor_with({{"pipewire_node_id", kAbsent}}));
  ASSERT_TRUE(without_node);
  EXPECT_FALSE(without_node->pipewire_node_id);
  EXPECT_EQ(json::to_json(*without_node), kExampleMonitor);

  // An unknown member is skipped, not refused, and is lost when the record is written back.
  auto coloured = json::from_json<RenderingWindow>(monitor_with({{"colour", R"("red")"}}));
  ASSERT_TRUE(coloured);
  EXPECT_EQ(json::to_json(*coloured), kExampleMonitor);

  // A variant without data may also be given as an object whose value is null. Any other value is
  // refused, as `{"R720p":1}` shows below.
  auto fps = json::from_json<RenderingWindow>(monitor_with(
      {{"properties",
        R"({"enabled":true,"capture_resolution":"R1080p","capture_fps":{"F90":null}})"}}));
  ASSERT_TRUE(fps);
  EXPECT_EQ(fps->properties.capture_fps, Fps::F90);

  // Whole numbers are accepted for the float members. The reverse does not hold: 1.5 for height is
  // refused below.
  auto integers = json::from_json<RenderingWindow>(monitor_with(
      {{"window_type", R"({"Display":{"rotation":0,"refresh_rate":60,"is_primary":true}})"},
       {"x", "-1"}}));
  ASSERT_TRUE(integers);
  EXPECT_EQ(integers->window_type, RenderingWindowType(window_type::Display{0.0f, 60.0f, true}));
  EXPECT_EQ(integers->x, -1);

  // The fields of a variant can be given as an array in declaration order, just as those of a
  // struct can.
  auto picked = json::from_json<RenderingWindow>(
      monitor_with({{"window_type", R"({"PickedTarget":[true]})"}}));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->window_type, RenderingWindowType(window_type::PickedTarget{true}));

  // The array form nests: the outer eleven elements follow the record's member order, and the
  // window type and properties inside use positional arrays too.
  auto as_array = json::from_json<RenderingWindow>(
      R"([1,"N","F",-1920,0,1920,1080,1.25,{"Display":[0,60,false]},[true,"R1080p","F60"],null])");
  ASSERT_TRUE(as_array);
  EXPECT_EQ(*as_array, example_monitor());

  RenderingWindow widened = example_monitor();
  // The nearest float to 1.1 is slightly larger, and widening it keeps that error. The text must
  // show 1.100000023841858, since writing 1.1 would read back as a different double and break the
  // equality below.
  widened.scale_factor = static_cast<double>(1.1f);
  const std::string text = json::to_json(widened);
  EXPECT_NE(text.find(R"("scale_factor":1.100000023841858,)"), std::string::npos) << text;
  EXPECT_EQ(json::from_json<RenderingWindow>(text), widened);
}

TEST(DisplayRecordsJson, RefusedTexts) {
  // The numeric rows sit just past the limits: 4294967296 is one more than the largest u32 and
  // 2147483648 one more than the largest i32. With both id and name absent, the earlier member is
  // reported. A window type object must hold exactly one variant, so a second key is refused even
  // though the first is complete. Variant names are case-sensitive, hence the failure of `r1080p`.
  const std::pair<std::string, std::string> cases[] = {
      {monitor_with({{"properties",
                      R"({"enabled":true,"capture_resolution":"r1080p","capture_fps":"F60"})"}}),
       "unknown variant `r1080p`, expected one of `R480p`, `R720p`, `R1080p`, `R1440p`, `R2160p`, "
       "`R4320p`, "
       "`Captured`"},
      {monitor_with({{"properties",
                      R"({"enabled":true,"capture_resolution":"R1080p","capture_fps":"F100"})"}}),
       "unknown variant `F100`, expected one of `F30`, `F60`, `F75`, `F90`, `F120`"},
      {monitor_with({{"properties",
                      R"({"enabled":true,"capture_resolution":{"R720p":1},"capture_fps":"F60"})"}}),
       "invalid type: integer `1`, expected unit"},
      {monitor_with({{"properties", R"({"enabled":true,"capture_resolution":"R1080p"})"}}),
       "missing field `capture_fps`"},
      {monitor_with({{"properties", R"([true,"R1080p"])"}}),
       "invalid length 2, expected struct RenderingWindowProperties with 3 elements"},
      {monitor_with({{"properties", R"("x")"}}),
       "invalid type: string \"x\", expected struct RenderingWindowProperties"},
      {monitor_with({{"window_type", R"("Display")"}}),
       "invalid type: unit variant, expected struct variant"},
      {monitor_with({{"window_type", R"("Window")"}}),
       "unknown variant `Window`, expected `Display` or `PickedTarget`"},
      {monitor_with({{"window_type", R"({"Window":{}})"}}),
       "unknown variant `Window`, expected `Display` or `PickedTarget`"},
      {monitor_with({{"window_type", R"({"Display":[0,60]})"}}),
       "invalid length 2, expected struct variant RenderingWindowType::Display with 3 elements"},
      {monitor_with({{"window_type", R"({"PickedTarget":[]})"}}),
       "invalid length 0, expected struct variant RenderingWindowType::PickedTarget with 1 "
       "element"},
      {monitor_with({{"window_type", R"({"Display":5})"}}),
       "invalid type: integer `5`, expected struct variant RenderingWindowType::Display"},
      {monitor_with({{"window_type", R"({"Display":{"rotation":0,"refresh_rate":60}})"}}),
       "missing field `is_primary`"},
      {monitor_with({{"window_type", R"({"PickedTarget":{"is_window":true},"Display":{}})"}}),
       "expected value"},
      {monitor_with({{"width", "-1"}}), "invalid value: integer `-1`, expected u32"},
      {monitor_with({{"id", "4294967296"}}), "invalid value: integer `4294967296`, expected u32"},
      {monitor_with({{"y", "2147483648"}}), "invalid value: integer `2147483648`, expected i32"},
      {monitor_with({{"height", "1.5"}}), "invalid type: floating point `1.5`, expected u32"},
      {monitor_with({{"pipewire_node_id", R"("7")"}}), "invalid type: string \"7\", expected u32"},
      {monitor_with({{"name", kAbsent}}), "missing field `name`"},
      {monitor_with({{"id", kAbsent}, {"name", kAbsent}}), "missing field `id`"},
      {R"({"id":1,"id":2})", "duplicate field `id`"},
      {R"([1,"N","F"])", "invalid length 3, expected struct RenderingWindow with 11 elements"},
      {"true", "invalid type: boolean `true`, expected struct RenderingWindow"},
      {monitor_with({{"window_type",
                      R"({"Display":{"rotation":0,"refresh_rate":null,"is_primary":true}})"}}),
       "invalid type: null, expected f32"},
      {monitor_with({{"window_type",
                      R"({"Display":{"rotation":0,"refresh_rate":1e39,"is_primary":true}})"}}),
       "invalid value: floating point `1e39`, expected f32"},
  };
  for (const auto& [text, expected] : cases) {
    auto window = json::from_json<RenderingWindow>(text);
    // The input is added to the failure output because the rows share one loop and the message
    // alone would not tell which text was read.
    EXPECT_EQ(window ? "ok" : window.error().message, expected) << "input: " << text;
  }
}

TEST(DisplayRecordsJson, NonFiniteRefreshRateIsWrittenNullAndNotReadBack) {
  RenderingWindow window = example_monitor();
  // JSON has no notation for infinity, so writing succeeds with null in its place. Since
  // refresh_rate is not optional, null is then refused on reading, and such a record does not
  // survive a round trip.
  window.window_type = window_type::Display{0.0f, std::numeric_limits<float>::infinity(), false};
  const std::string text = json::to_json(window);
  EXPECT_NE(text.find(R"("refresh_rate":null)"), std::string::npos) << text;
  EXPECT_FALSE(json::from_json<RenderingWindow>(text));
}

TEST(DisplayRecordsDebug, Forms) {
  EXPECT_EQ(
      json::debug_text(example_monitor()),
      R"(RenderingWindow { id: 1, name: "N", friendly_name: "F", x: -1920, y: 0, width: 1920, height: 1080, )"
      R"(scale_factor: 1.25, window_type: Display { rotation: 0.0, refresh_rate: 60.0, is_primary: false }, )"
      R"(properties: RenderingWindowProperties { enabled: true, capture_resolution: R1080p, capture_fps: F60 }, )"
      R"(pipewire_node_id: None })");
  // Only the alternative's own name is printed, without the enclosing RenderingWindowType.
  EXPECT_EQ(json::debug_text(RenderingWindowType(window_type::PickedTarget{true})),
            "PickedTarget { is_window: true }");
  // The argument is an ordinary literal, so the name holds `\\.\DISPLAY1`. The expected text is a
  // raw literal, where each of those backslashes appears doubled because debug output escapes it.
  EXPECT_EQ(json::debug_text(DisplayFinder{7, "\\\\.\\DISPLAY1"}),
            R"(DisplayFinder { id: 7, name: "\\\\.\\DISPLAY1" })");

  // One entry is enough to show the map and pair notation, and it keeps the text independent of
  // the unordered map's iteration order.
  const std::unordered_map<DisplayFinder, std::pair<std::int32_t, std::int32_t>> positions = {
      {DisplayFinder{2, "D"}, {-1920, 0}}};
  EXPECT_EQ(json::debug_text(positions), R"({DisplayFinder { id: 2, name: "D" }: (-1920, 0)})");

  // Whole values keep a trailing `.0`, while very large and very small ones switch to an exponent:
  // 0.0001 stays positional but 1.5e-5 does not. Infinity and NaN get names here, whereas JSON
  // writes null for an infinite value.
  const std::pair<double, std::string> floats[] = {{1.0, "1.0"},
                                                   {0.0, "0.0"},
                                                   {-2.5, "-2.5"},
                                                   {static_cast<double>(1.1f), "1.100000023841858"},
                                                   {1e16, "1e16"},
                                                   {1.5e-5, "1.5e-5"},
                                                   {0.0001, "0.0001"},
                                                   {123456789.0, "123456789.0"},
                                                   {std::numeric_limits<double>::infinity(), "inf"},
                                                   {std::nan(""), "NaN"}};
  for (const auto& [value, expected] : floats) {
    RenderingWindow window = example_monitor();
    window.scale_factor = value;
    const std::string text = json::debug_text(window);
    // The comma ends the searched text, so a longer number that merely starts with the expected
    // digits cannot match. Without it, "1.0" would also be found in "1.05".
    EXPECT_NE(text.find("scale_factor: " + expected + ","), std::string::npos) << text;
  }
}

}  // namespace
