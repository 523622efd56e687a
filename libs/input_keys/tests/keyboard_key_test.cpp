/*
 * Checks that a keyboard key survives its text forms: name, JSON and debug text. Named codes are
 * walked by number, while fixed tables cover keys that carry a native code and the exact wording
 * of refusals. A named key is written as a JSON string and an unidentified one as an object
 * holding its native code, so a reader can tell the two apart by form. The tests share no state
 * and can run in any order.
 */
#include "input_keys/keyboard_key.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace input_keys {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

TEST(KeyboardKeyNames, EveryNameRoundTripsThroughLookupAndJson) {
  std::unordered_set<std::string_view> seen;
  // Casting the counter relies on the named codes running without a gap from 1 to kNamedKeyCount.
  // Unidentified must lie outside that range, because key_from_name refuses its name and the round
  // trip would fail.
  for (std::size_t i = 1; i <= kNamedKeyCount; ++i) {
    const KeyboardKey key(static_cast<KeyCode>(i));
    const std::string_view name = key_name(key);
    // insert reports false for a name already in the set, so two codes sharing one name fail here.
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(key_from_name(name), key) << name;
    const std::string text = json::to_json(key);
    EXPECT_EQ(text, "\"" + std::string(name) + "\"");
    EXPECT_EQ(json::from_json<KeyboardKey>(text), key) << name;
  }
}

TEST(KeyboardKeyNames, NamesFollowTheKeyCodes) {
  const std::vector<std::pair<KeyCode, std::string_view>> cases = {
      {KeyCode::Backquote, "Backquote"},
      {KeyCode::KeyW, "KeyW"},
      {KeyCode::SuperLeft, "SuperLeft"},
      {KeyCode::ShiftLeft, "ShiftLeft"},
      {KeyCode::Space, "Space"},
      {KeyCode::NumpadParenLeft, "NumpadParenLeft"},
      {KeyCode::F35, "F35"},
      {KeyCode::Unidentified, "Unidentified"}};
  for (const auto& [code, name] : cases)
    EXPECT_EQ(key_name(code), name);
}

TEST(KeyboardKeyNames, LookupIsExact) {
  // key_name does return "Unidentified", yet the lookup does not take it back, so names round trip
  // for named keys only. Case and inner spaces count too.
  for (const std::string_view name : {"keyw", "KEYW", "Key W", "", "Unidentified", "F36"}) {
    EXPECT_EQ(key_from_name(name), std::nullopt) << name;
  }
}

TEST(KeyboardKeyValue, IsSmallHashableAndOrdered) {
  static_assert(sizeof(KeyboardKey) <= 8);
  // Five entries leave four keys: the repeated KeyW merges, while the two native codes numbered 38
  // stay apart because their platforms differ.
  const std::unordered_set<KeyboardKey> keys = {
      KeyCode::KeyW, KeyCode::KeyW, KeyboardKey::unidentified(NativeKeyCode::xkb(38)),
      KeyboardKey::unidentified(NativeKeyCode::windows(38)), KeyboardKey()};
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(KeyboardKey(KeyCode::Unidentified), KeyboardKey::unidentified(NativeKeyCode()));
  EXPECT_LT(KeyboardKey(KeyCode::KeyA), KeyboardKey(KeyCode::KeyB));
}

TEST(KeyboardKeyJson, UnidentifiedKeysCarryTheirNativeCode) {
  // The large numbers sit at the top of their ranges: 4294967295 needs a full 32 bits for Android,
  // 65535 a full 16 bits for MacOS.
  const std::vector<std::pair<KeyboardKey, std::string_view>> cases = {
      {KeyboardKey::unidentified(NativeKeyCode()), R"({"Unidentified":"Unidentified"})"},
      {KeyboardKey::unidentified(NativeKeyCode::android(4294967295u)),
       R"({"Unidentified":{"Android":4294967295}})"},
      {KeyboardKey::unidentified(NativeKeyCode::mac_os(65535)),
       R"({"Unidentified":{"MacOS":65535}})"},
      {KeyboardKey::unidentified(NativeKeyCode::windows(12)), R"({"Unidentified":{"Windows":12}})"},
      {KeyboardKey::unidentified(NativeKeyCode::xkb(38)), R"({"Unidentified":{"Xkb":38}})"}};
  for (const auto& [key, text] : cases) {
    EXPECT_EQ(json::to_json(key), text);
    EXPECT_EQ(json::from_json<KeyboardKey>(text), key) << text;
  }
}

TEST(KeyboardKeyJson, ObjectFormOfANamedKeyTakesNull) {
  // The object form needs a value after the name, and null is the one that stands for "no data";
  // the same holds one level down for the native code.
  EXPECT_EQ(json::from_json<KeyboardKey>(R"({"KeyW": null})"), KeyboardKey(KeyCode::KeyW));
  EXPECT_EQ(json::from_json<KeyboardKey>(R"({"Unidentified": {"Unidentified": null}})"),
            KeyboardKey());
}

TEST(KeyboardKeyJson, RefusedForms) {
  // The expected columns count characters from 1. In {"KeyW": 1} the digit is the tenth character,
  // hence column 10; 70000 ends at column 32 and is refused because a u16 stops at 65535.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {R"("Unidentified")",
       "invalid type: unit variant, expected newtype variant at line 1 column 14"},
      {R"({"KeyW": 1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
      {R"({"Unidentified": {"MacOS": 70000}})",
       "invalid value: integer `70000`, expected u16 at line 1 column 32"},
      {R"({"Unidentified": {"Xkb": -1}})",
       "invalid value: integer `-1`, expected u32 at line 1 column 27"},
      {R"({"Unidentified": "Xkb"})",
       "invalid type: unit variant, expected newtype variant at line 1 column 22"},
      {R"({"Unidentified": {"Linux": 1}})",
       "unknown variant `Linux`, expected one of `Unidentified`, `Android`, `MacOS`, `Windows`, "
       "`Xkb` at line 1 column 25"},
      {"12", "expected value at line 1 column 1"}};
  for (const auto& [text, message] : cases) {
    const auto read = json::from_json<KeyboardKey>(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error().text(), message) << text;
  }
}

TEST(KeyboardKeyJson, UnknownNameListsUnidentifiedThenEveryName) {
  const auto read = json::from_json<KeyboardKey>(R"("keyw")");
  ASSERT_FALSE(read.has_value());
  const std::string& message = read.error().message;
  EXPECT_THAT(message, StartsWith("unknown variant `keyw`, expected one of `Unidentified`, "
                                  "`Backquote`, `Backslash`, `BracketLeft`, "));
  EXPECT_THAT(message, EndsWith(", `F33`, `F34`, `F35`"));
  std::size_t quoted = 0;
  for (char c : message)
    quoted += c == '`';
  // Each listed name has a backquote on both sides, hence the factor 2. The added 2 stands for the
  // refused name and for Unidentified, which kNamedKeyCount leaves out.
  EXPECT_EQ(quoted, 2 * (kNamedKeyCount + 2));  // the unknown name and the 195 names
}

TEST(KeyboardKeyDebug, NamesAndNativeCodes) {
  EXPECT_EQ(json::debug_text(KeyboardKey(KeyCode::KeyW)), "KeyW");
  EXPECT_EQ(json::debug_text(KeyboardKey()), "Unidentified(Unidentified)");
  EXPECT_EQ(json::debug_text(KeyboardKey::unidentified(NativeKeyCode::xkb(38))),
            "Unidentified(Xkb(38))");
}

}  // namespace
}  // namespace input_keys
