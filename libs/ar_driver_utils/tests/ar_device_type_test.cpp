/*
 * Tests how a device type is read from user text and from JSON, how it is written back and printed
 * for debugging, and which kinds auto-detection lists. The parser tries two notations with
 * different spellings, so most of the tables probe the border between them. Error messages are
 * compared whole, position included.
 */
#include <gtest/gtest.h>

#include "ar_driver_utils/ar_device_type.h"

namespace {

using namespace ar_driver_utils;
using namespace ar_driver_utils::device_kind;

// An empty expected value means that the text must be refused.
struct ParseCase {
  std::string text;
  std::optional<ArDeviceType> expected;
};

TEST(ParseArDeviceType, JsonFormFirstThenWords) {
  // The quoted and braced forms are JSON: case counts, and whitespace may follow. Bare words
  // ignore case but allow no spaces around them, so xreal passes bare and fails in quotes. The
  // spellings differ too: xreal_one is the word and XrealOne the JSON name, so a bare XrealOne
  // matches neither. Virtual is accepted in JSON only.
  const ParseCase cases[] = {
      {"xreal", Xreal{}},
      {"XrEaL", Xreal{}},
      {"\"Xreal\"", Xreal{}},
      {"\"xreal\"", std::nullopt},
      {"XrealOne", std::nullopt},
      {"xreal_one", XrealOne{}},
      {"XREAL_ONE", XrealOne{}},
      {"\"XrealOne\"", XrealOne{}},
      {"\"XrealOne\"  \n\r\t", XrealOne{}},
      {"\"XrealOne\" x", std::nullopt},
      {"virtual", std::nullopt},
      {"VIRTUAL", std::nullopt},
      {"\"Virtual\"", Virtual{}},
      {"{\"Xreal\":null}", Xreal{}},
      {"remote", Remote{"0.0.0.0:4242"}},
      {"{\"Remote\":\"192.168.1.5:5000\"}", Remote{"192.168.1.5:5000"}},
      {"\"Remote\"", std::nullopt},
      {" xreal", std::nullopt},
      {"xreal ", std::nullopt},
      {"VITURE_ADAPTER", VitureBle{}},
      {"vitureble", VitureBle{}},
      {"Viture_Ble", VitureBle{}},
      {"viture", Viture{}},
      {"rokid", Rokid{}},
      {"nreal", Nreal{}},
      {"RayNeo", RayNeo{}},
      {"OpenXR", OpenXR{}},
      {"", std::nullopt},
      {"xreal\xc3\xa9", std::nullopt},
      {"\xff", std::nullopt},
      // The Kelvin sign K (U+212A) lower-cases to the ASCII k; the dotted capital I (U+0130) to
      // an i with a combining dot, which matches no word.
      {"RO\xe2\x84\xaaID", Rokid{}},
      {"r\xe2\x84\xaa", std::nullopt},
      {"v\xc4\xb0ture", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_ar_device_type(c.text), c.expected) << "input: " << c.text;
}

TEST(ArDeviceTypeJson, ReaderErrors) {
  // Columns count from 1 and point at the last character read: the seven characters of "xreal" in
  // quotes give column 7, and empty text gives column 0.
  const std::pair<std::string, std::string> cases[] = {
      {R"("Remote")", "invalid type: unit variant, expected newtype variant at line 1 column 8"},
      {R"({"Xreal":1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
      {R"("xreal")",
       "unknown variant `xreal`, expected one of `Virtual`, `Xreal`, `XrealOne`, `Rokid`, `Nreal`, "
       "`RayNeo`, `Viture`, `VitureBle`, `OpenXR`, `Remote` at line 1 column 7"},
      {R"({"Xreal":null,"Rokid":null})", "expected value at line 1 column 13"},
      {"xreal", "expected value at line 1 column 1"},
      {R"({"Remote":5})", "invalid type: integer `5`, expected a string at line 1 column 11"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"Xreal":null)", "EOF while parsing an object at line 1 column 13"},
      {R"("XrealOne" x)", "trailing characters at line 1 column 12"},
  };
  for (const auto& [text, expected] : cases) {
    auto kind = json::from_json<ArDeviceType>(text);
    // This must be fatal, because error() may not be called on a result that holds a value.
    ASSERT_FALSE(kind) << text;
    EXPECT_EQ(kind.error().text(), expected) << "input: " << text;
  }
}

TEST(ArDeviceTypeJson, WrittenAndDebugForms) {
  EXPECT_EQ(json::to_json(ArDeviceType{XrealOne{}}), R"("XrealOne")");
  EXPECT_EQ(json::to_json(ArDeviceType{Remote{"0.0.0.0:4242"}}), R"({"Remote":"0.0.0.0:4242"})");
  EXPECT_EQ(json::debug_text(ArDeviceType{Viture{}}), "Viture");
  EXPECT_EQ(json::debug_text(ArDeviceType{Remote{"0.0.0.0:4242"}}), "Remote(\"0.0.0.0:4242\")");
  // The debug text of an optional shows its wrapper, which tells a parsed kind from a refusal.
  EXPECT_EQ(json::debug_text(parse_ar_device_type("viture")), "Some(Viture)");
  EXPECT_EQ(json::debug_text(parse_ar_device_type("virtual")), "None");
}

TEST(AutoDetectKinds, SevenKindsInDiscoveryOrder) {
  // Vector equality checks the order as well as the contents. Virtual, VitureBle and Remote are
  // absent, so they have to be chosen explicitly.
  const std::vector<ArDeviceType> expected = {Xreal{},  XrealOne{}, Viture{}, Rokid{},
                                              RayNeo{}, Nreal{},    OpenXR{}};
  EXPECT_EQ(auto_detect_kinds(), expected);
  // A second call must give the same list, so no call may use up or extend it.
  EXPECT_EQ(auto_detect_kinds(), auto_detect_kinds());
}

}  // namespace
