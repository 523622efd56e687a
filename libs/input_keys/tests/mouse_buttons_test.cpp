/*
 * Checks the JSON, debug text, name lookup and hashing of two mouse button types that differ in
 * their names and in how they hold a numbered button. WindowMouseButton has Back, Forward and a
 * 16-bit Other; HookMouseButton has neither of those names and a 32-bit Unknown. Two templated
 * helpers run the same steps over a table for either type, so a test supplies only the rows.
 */
#include "input_keys/mouse_buttons.h"

#include <gtest/gtest.h>

#include <string_view>
#include <unordered_set>
#include <vector>

namespace input_keys {
namespace {

// One row for expect_round_trips: a button with the JSON and debug text it must give. The views
// own nothing, so they have to point at text that outlives the row, such as string literals.
template <class Button>
struct Form {
  Button button;
  std::string_view json;
  std::string_view debug;
};

// Callers name Button explicitly, because it can't be deduced from a nested braced list.
template <class Button>
void expect_round_trips(const std::vector<Form<Button>>& forms) {
  for (const auto& form : forms) {
    EXPECT_EQ(json::to_json(form.button), form.json);
    EXPECT_EQ(json::from_json<Button>(form.json), form.button) << form.json;
    EXPECT_EQ(json::debug_text(form.button), form.debug);
  }
}

// Button appears in no parameter, so it must be given at the call. A line that is unexpectedly
// accepted ends this helper at ASSERT_FALSE, before error() is read, and the remaining rows are
// skipped; the calling test itself goes on.
template <class Button>
void expect_refused(const std::vector<std::pair<std::string_view, std::string_view>>& cases) {
  for (const auto& [text, message] : cases) {
    const auto read = json::from_json<Button>(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error().text(), message) << text;
  }
}

TEST(WindowMouseButtonJson, NamesAndOtherButtons) {
  expect_round_trips<WindowMouseButton>(
      {{WindowMouseButton::Left, R"("Left")", "Left"},
       {WindowMouseButton::Right, R"("Right")", "Right"},
       {WindowMouseButton::Middle, R"("Middle")", "Middle"},
       {WindowMouseButton::Back, R"("Back")", "Back"},
       {WindowMouseButton::Forward, R"("Forward")", "Forward"},
       {WindowMouseButton::other(65535), R"({"Other":65535})", "Other(65535)"}});
  EXPECT_EQ(json::from_json<WindowMouseButton>(R"({"Left": null})"), WindowMouseButton::Left);
}

TEST(WindowMouseButtonJson, RefusedForms) {
  // The numbered button is refused as a bare string because its number would be missing. 65536 is
  // one past the largest u16.
  expect_refused<WindowMouseButton>(
      {{R"("Other")", "invalid type: unit variant, expected newtype variant at line 1 column 7"},
       {R"({"Other": 65536})", "invalid value: integer `65536`, expected u16 at line 1 column 15"},
       {R"("Unknown")",
        "unknown variant `Unknown`, expected one of `Left`, `Right`, `Middle`, `Back`, `Forward`, "
        "`Other` at line 1 column 9"}});
}

TEST(HookMouseButtonJson, NamesAndUnknownButtons) {
  expect_round_trips<HookMouseButton>(
      {{HookMouseButton::Left, R"("Left")", "Left"},
       {HookMouseButton::Right, R"("Right")", "Right"},
       {HookMouseButton::Middle, R"("Middle")", "Middle"},
       {HookMouseButton::unknown(4), R"({"Unknown":4})", "Unknown(4)"},
       {HookMouseButton::unknown(4294967295u), R"({"Unknown":4294967295})",
        "Unknown(4294967295)"}});
}

TEST(HookMouseButtonJson, RefusedFormsIncludeWindowOnlyNames) {
  // An unknown name is refused as soon as it is read, before its value: {"Other": 4} fails at
  // column 8, the closing quote of the name.
  expect_refused<HookMouseButton>(
      {{R"("Unknown")", "invalid type: unit variant, expected newtype variant at line 1 column 9"},
       {R"("Back")",
        "unknown variant `Back`, expected one of `Left`, `Right`, `Middle`, `Unknown` at line 1 "
        "column 6"},
       {R"({"Other": 4})",
        "unknown variant `Other`, expected one of `Left`, `Right`, `Middle`, `Unknown` at line 1 "
        "column 8"}});
}

TEST(MouseButtonNames, LookupCoversTheNamedButtonsOnly) {
  EXPECT_EQ(window_mouse_button_from_name("Forward"), WindowMouseButton::Forward);
  EXPECT_EQ(window_mouse_button_from_name("Other"), std::nullopt);
  EXPECT_EQ(hook_mouse_button_from_name("Middle"), HookMouseButton::Middle);
  EXPECT_EQ(hook_mouse_button_from_name("Back"), std::nullopt);
  EXPECT_EQ(hook_mouse_button_from_name("Unknown"), std::nullopt);
  EXPECT_EQ(button_name(WindowMouseButton::other(9)), "Other");
  EXPECT_EQ(button_name(HookMouseButton::unknown(9)), "Unknown");
}

TEST(MouseButtonValues, OtherButtonsDifferByNumber) {
  // The repeated other(1) merges, leaving three. other(0) does not merge with Left, so a numbered
  // button never stands in for this named one.
  const std::unordered_set<WindowMouseButton> window = {
      WindowMouseButton::Left, WindowMouseButton::other(0), WindowMouseButton::other(1),
      WindowMouseButton::other(1)};
  EXPECT_EQ(window.size(), 3u);
  const std::unordered_set<HookMouseButton> hook = {HookMouseButton::Middle,
                                                    HookMouseButton::unknown(2)};
  EXPECT_EQ(hook.size(), 2u);
}

}  // namespace
}  // namespace input_keys
