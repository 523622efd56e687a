/*
 * Pins down what the JSON reader accepts and the exact wording of its errors, mostly through
 * tables of input and expected outcome. The syntax table drives a Reader by hand and compares
 * messages with their positions. The later tables decode into the sample types through from_json
 * and compare the message alone, so their inputs can change without columns being recounted. A few
 * direct checks then look at decoded values, where success alone would not show that the right
 * number, default or text was stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_types.h"

namespace {

using namespace sample;

// "ok", or the error's text with its position.
template <class T>
std::string outcome(std::string_view text) {
  auto value = json::from_json<T>(text);
  return value ? "ok" : value.error().text();
}

// The error message alone, for tables that care about the wording and not the column.
template <class T>
std::string message(std::string_view text) {
  auto value = json::from_json<T>(text);
  return value ? "ok" : value.error().message;
}

struct Case {
  std::string text;
  std::string expected;
};

// Builds depth opening brackets followed by as many closing ones, so nested_arrays(2) is [[]].
std::string nested_arrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(Reader, SyntaxErrorsWithPositions) {
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"42 x", "trailing characters at line 1 column 4"},
      {"42 \n\t\r ", "ok"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trux", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulo", "expected ident at line 1 column 4"},
      {"]", "expected value at line 1 column 1"},
      {"01", "invalid number at line 1 column 2"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"1e-400", "ok"},
      {"123456789012345678901234567890", "ok"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12\"", "invalid escape at line 1 column 6"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud83d\\ude00\"", "ok"},
      {"\"a\x01\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xc3\xa9\"", "ok"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"[\n1,\n  x]", "expected value at line 3 column 3"},
      {nested_arrays(127), "ok"},
      {nested_arrays(128), "recursion limit exceeded at line 1 column 128"},
  };
  for (const auto& c : cases) {
    json::Reader reader(c.text);
    // Skipping checks syntax without a target type, so a 30-digit integer passes here although no
    // integer member could hold it.
    auto skipped = reader.skip_value();
    // A complete value may still be followed by junk; finish is what turns "42 x" into an error
    // while letting trailing whitespace through. It runs only after a successful skip, so the
    // first error is the one kept.
    if (skipped) skipped = reader.finish();
    EXPECT_EQ(skipped ? "ok" : skipped.error().text(), c.expected) << "input: " << c.text;
  }
}

TEST(Reader, RecordRules) {
  const std::string props =
      R"("properties":{"enabled":true,"capture_resolution":"R1080p","capture_fps":"F60"})";
  const std::string display =
      R"("window_type":{"Display":{"rotation":0,"refresh_rate":60,"is_primary":true}})";
  // Holds each member of Window except the optional node_id, so the first case below also proves
  // that an optional may be absent.
  const std::string base =
      R"("id":1,"name":"N","x":-1,"scale_factor":1.25,)" + display + "," + props;
  // A record can be an object or an array in field order. Unknown members are skipped but must
  // still be valid JSON. A repeated field fails as soon as it is met, before missing fields are
  // looked for, and the first missing field in declaration order is the one named. The integer
  // limits are tested one step outside: 4294967296 is 2^32, and 2147483648 is 2^31. In array form
  // node_id needs its place, if only as null, so six elements are too few.
  const Case cases[] = {
      {"{" + base + "}", "ok"},
      {"{" + base + R"(,"node_id":7})", "ok"},
      {"{" + base + R"(,"extra":[1,{"a":null}]})", "ok"},
      {"{" + base + R"(,"extra":[1,{"a":})", "expected value"},
      {R"({"id":1,"id":2})", "duplicate field `id`"},
      {R"({"name":"N"})", "missing field `id`"},
      {R"({"id":1,"x":0})", "missing field `name`"},
      {R"({"id":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"id":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"id":1.0})", "invalid type: floating point `1.0`, expected u32"},
      {R"({"id":"1"})", "invalid type: string \"1\", expected u32"},
      {R"({"id":1,"name":"N","x":2147483648})",
       "invalid value: integer `2147483648`, expected i32"},
      {R"({"id":1,"name":"N","x":-2147483649})",
       "invalid value: integer `-2147483649`, expected i32"},
      {R"({"id":1,"name":5})", "invalid type: integer `5`, expected a string"},
      {R"({"id":1,"name":"N","x":0,"scale_factor":null})", "invalid type: null, expected f64"},
      {"5", "invalid type: integer `5`, expected struct Window"},
      {"true", "invalid type: boolean `true`, expected struct Window"},
      {"null", "invalid type: null, expected struct Window"},
      {"\"w\"", "invalid type: string \"w\", expected struct Window"},
      {R"([1,"N",0,1.0,{"PickedTarget":{"is_window":true}},[true,"R480p","F30"],null])", "ok"},
      {R"([1,"N",0,1.0,{"PickedTarget":[false]},[true,"R480p","F30"]])",
       "invalid length 6, expected struct Window with 7 elements"},
      {R"([1,"N",0,1.0,{"PickedTarget":[false]},[true,"R480p","F30"],null,8])",
       "trailing characters"},
      {R"([1])", "invalid length 1, expected struct Window with 7 elements"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message<Window>(c.text), c.expected) << "input: " << c.text;
}

TEST(Reader, MembersWithDefaultsAndFixedArrays) {
  // Of the three fields, corner_radius has a default in its description, so both the object and
  // the array form may leave it out; curvature has none and is required. The fixed array must have
  // exactly three elements. 1e39 is a valid double but exceeds the largest float, about 3.4e38,
  // and is refused instead of becoming infinity.
  const Case cases[] = {
      {R"({"translation":[0,1,2],"curvature":0.5})", "ok"},
      {R"({"translation":[0,1,2]})", "missing field `curvature`"},
      {R"({"translation":[0,1],"curvature":0.5})",
       "invalid length 2, expected an array of length 3"},
      {R"({"translation":[0,1,2,3],"curvature":0.5})", "trailing characters"},
      {R"({"translation":1,"curvature":0.5})",
       "invalid type: integer `1`, expected an array of length 3"},
      {R"([[0,0,0],1])", "ok"},
      {R"([[0,0,0]])", "invalid length 1, expected struct Placement with 3 elements"},
      {R"({"translation":[0,0,0],"curvature":1e39})",
       "invalid value: floating point `1e39`, expected f32"},
      {R"({"translation":[0,0,0],"curvature":null})", "invalid type: null, expected f32"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message<Placement>(c.text), c.expected) << "input: " << c.text;

  auto placement = json::from_json<Placement>(R"([[0,0,0],2])");
  ASSERT_TRUE(placement);
  // This value comes from the field description, not from the member's own initialiser, which is
  // 0.
  EXPECT_EQ(placement->corner_radius, 0.015f);
  EXPECT_EQ(placement->curvature, 2.0f);
}

TEST(Reader, EnumerationRules) {
  // A variant without data may be written as its name or as an object with that name mapped to
  // null. Such an object holds exactly one member, so a second one fails where the closing brace
  // should be. Names are case-sensitive.
  const Case unit_cases[] = {
      {R"("F60")", "ok"},
      {R"({"F60":null})", "ok"},
      {R"({"F60": null , "F30":null})", "expected value"},
      {R"({"F60":1})", "invalid type: integer `1`, expected unit"},
      {R"("f60")", "unknown variant `f60`, expected `F30` or `F60`"},
      {R"({"F60":null)", "EOF while parsing an object"},
      {R"([1,2])", "expected value"},
      {R"(5)", "expected value"},
      {R"({5:null})", "key must be a string"},
      {R"({)", "EOF while parsing an object"},
      {R"({})", "expected value"},
  };
  for (const auto& c : unit_cases)
    EXPECT_EQ(message<Fps>(c.text), c.expected) << "input: " << c.text;
  // With four variants the message switches from "a or b" to a "one of" list.
  EXPECT_EQ(message<Resolution>(R"("r1080p")"),
            "unknown variant `r1080p`, expected one of `R480p`, `R720p`, `R1080p`, `Captured`");

  // Ping carries no data and accepts both forms. The others need a payload, and a bare name is
  // refused with wording that depends on the payload's shape: newtype for Remote, tuple for
  // AddDisplay. A tuple payload must be an array of the exact length; an object is refused.
  const Case data_cases[] = {
      {R"("Ping")", "ok"},
      {R"({"Ping":null})", "ok"},
      {R"("Remote")", "invalid type: unit variant, expected newtype variant"},
      {R"("AddDisplay")", "invalid type: unit variant, expected tuple variant"},
      {R"({"Remote":"127.0.0.1:4242"})", "ok"},
      {R"({"Remote":5})", "invalid type: integer `5`, expected a string"},
      {R"({"AddDisplay":[1.0,2]})", "ok"},
      {R"({"AddDisplay":[1.0]})",
       "invalid length 1, expected tuple variant Message::AddDisplay with 2 elements"},
      {R"({"AddDisplay":{"a":1}})",
       "invalid type: map, expected tuple variant Message::AddDisplay"},
      {R"({"Pong":null})",
       "unknown variant `Pong`, expected one of `Ping`, `Remote`, `AddDisplay`, `Activate`"},
      {R"({"Ping":null,"Remote":"x"})", "expected value"},
  };
  for (const auto& c : data_cases)
    EXPECT_EQ(message<Message>(c.text), c.expected) << "input: " << c.text;

  // Display and PickedTarget have named fields and count as struct variants. Their payload may be
  // an object or an array, and their errors carry the enumeration's name as a prefix.
  EXPECT_EQ(message<WindowType>(R"("Display")"),
            "invalid type: unit variant, expected struct variant");
  EXPECT_EQ(message<WindowType>(R"("Other")"),
            "unknown variant `Other`, expected `Display` or `PickedTarget`");
  EXPECT_EQ(message<WindowType>(R"({"PickedTarget":[]})"),
            "invalid length 0, expected struct variant WindowType::PickedTarget with 1 element");
  EXPECT_EQ(message<WindowType>(R"({"Display":5})"),
            "invalid type: integer `5`, expected struct variant WindowType::Display");
  EXPECT_EQ(message<WindowType>(R"({"Display":{"rotation":0,"refresh_rate":60}})"),
            "missing field `is_primary`");
}

TEST(Reader, OptionalsMapsAndTuples) {
  // Input is checked in the order it is read, so a wrong member is reported even when later
  // required members are missing, as in the cases that stop at "windows" or "setups". Map keys of
  // an enumeration type go through the same name check as values, which is why "F90" is an unknown
  // variant.
  const Case cases[] = {
      {R"({"windows":[],"setups":{},"counts":{},"grid":[2,3],"messages":[],"note":null})", "ok"},
      {R"({"windows":[],"setups":{},"counts":{},"grid":[2,3],"messages":[]})", "ok"},
      {R"({"windows":[],"setups":{},"counts":{},"grid":[2,3],"messages":[],"note":nope})",
       "expected ident"},
      {R"({"windows":{},"setups":{}})", "invalid type: map, expected a sequence"},
      {R"({"windows":[],"setups":[]})", "invalid type: sequence, expected a map"},
      {R"({"windows":[],"setups":{},"counts":{"F90":1}})",
       "unknown variant `F90`, expected `F30` or `F60`"},
      {R"({"windows":[],"setups":{},"counts":{},"grid":[2]})",
       "invalid length 1, expected a tuple of size 2"},
      {R"({"windows":[],"setups":{},"counts":{},"grid":[2,3,4]})", "trailing characters"},
      {R"({"windows":[],"setups":{},"counts":{},"grid":[2,2.5]})",
       "invalid type: floating point `2.5`, expected i32"},
      {R"({"windows":[],"setups":{},"counts":{},"grid":5})",
       "invalid type: integer `5`, expected a tuple of size 2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message<Document>(c.text), c.expected) << "input: " << c.text;

  // Repeated keys in a map are allowed and the last one wins, unlike repeated fields of a record.
  // The counts show that the value is replaced: 1 and then 2 for F30 gives 2, not 3.
  auto doc = json::from_json<Document>(
      R"({"windows":[],"setups":{"Desk":[],"Desk":[{"translation":[0,0,-2],"curvature":0.5}]},)"
      R"("counts":{"F30":1,"F30":2},"grid":[2,3],"messages":[],"note":"n"})");
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_EQ(doc->setups.size(), 1u);
  EXPECT_EQ(doc->setups.at("Desk").size(), 1u);
  EXPECT_EQ(doc->counts.at(Fps::F30), 2);
  EXPECT_EQ(doc->grid, std::make_pair(2, 3));
  EXPECT_EQ(doc->note, "n");
}

TEST(Reader, NumbersConvertToTheMemberWidth) {
  auto window = json::from_json<Window>(
      R"({"id":0,"name":"","x":-2147483648,"scale_factor":2,"window_type":{"Display":{"rotation":0,"refresh_rate":60,"is_primary":false}},"properties":{"enabled":true,"capture_resolution":"R1080p","capture_fps":{"F60":null}}})");
  ASSERT_TRUE(window) << window.error().text();
  // The literal 2147483648 does not fit a 32-bit int, so it has a wider type and its negation is
  // exact; the comparison then widens x.
  EXPECT_EQ(window->x, -2147483648);
  EXPECT_EQ(window->scale_factor, 2.0);
  EXPECT_EQ(window->properties.capture_fps, Fps::F60);
  EXPECT_FALSE(window->node_id.has_value());
  EXPECT_EQ(std::get<window_type::Display>(window->window_type).refresh_rate, 60.0f);

  EXPECT_EQ(message<std::uint32_t>("4294967295"), "ok");
  EXPECT_EQ(message<std::uint64_t>("18446744073709551615"), "ok");
  // One past the largest u64, 2^64 no longer fits an integer and is read as a double, so the
  // complaint is about the type and not the range.
  EXPECT_EQ(message<std::uint64_t>("18446744073709551616"),
            "invalid type: floating point `1.8446744073709552e19`, expected u64");
  EXPECT_EQ(message<std::int64_t>("-9223372036854775808"), "ok");
  // An integer has no negative zero, so "-0" is kept as a double to preserve the sign, and integer
  // targets such as u32 refuse it.
  EXPECT_EQ(message<std::uint32_t>("-0"), "invalid type: floating point `-0.0`, expected u32");
  EXPECT_EQ(message<std::uint8_t>("256"), "invalid value: integer `256`, expected u8");
}

TEST(Reader, EscapesDecodeToUtf8) {
  auto text = json::from_json<std::string>(R"("\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00\u001b")");
  ASSERT_TRUE(text);
  // The pair d83d, de00 combines to U+1F600, which is the four bytes f0 9f 98 80, and e9 becomes
  // c3 a9. The control character 1b is accepted here because it is escaped; a raw one is a syntax
  // error.
  EXPECT_EQ(*text, "\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80\x1b");
}

}  // namespace
