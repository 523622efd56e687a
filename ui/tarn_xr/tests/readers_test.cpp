// What reaches the UI host from outside before any screen: the preferences file's bytes and the
// program's links.

#include <gtest/gtest.h>

#include "app/services/deep_link.h"
#include "app/services/preferences_store.h"

namespace tarn::app {
namespace {

// Runs three readers over tables of inputs and compares each result with a fixed answer:
// preference text parsed and written back, arguments searched for a link, and a link mapped to a
// service name. Each row carries its own input, which is printed on failure, so a row can be added
// without touching the loops. One further test joins the preference parser and writer and compares
// values instead of text.
struct PreferencesCase {
  const char* text;
  // The values as the store saves them, or the reason.
  std::string outcome;
};

TEST(ReadPreferences, GivesTheValuesOrTheReason) {
  // Accepted rows expect the normalised form: keys sorted, two-space indent, escapes decoded, a
  // final newline. Columns in the errors count bytes from 1, so 1.5 in {"a": 1.5} fills columns 7
  // to 9 and is reported at 9.
  const PreferencesCase cases[] = {
      {"{}", "{}\n"},
      {" {\"b\": true, \"a\": -9223372036854775808, \"c\": [\"x\", \"\"], \"d\": \"\\u00fc\"} ",
       "{\n  \"a\": -9223372036854775808,\n  \"b\": true,\n  \"c\": [\n    \"x\",\n    \"\"\n  "
       "],\n  \"d\": \"ü\"\n}\n"},
      {"{\"a\": []}", "{\n  \"a\": []\n}\n"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\"basicMode\": true,", "EOF while parsing a value at line 1 column 19"},
      {"[]", "invalid type: sequence, expected a map at line 1 column 0"},
      {"{\"a\": 1.5}", "invalid type: floating point `1.5`, expected i64 at line 1 column 9"},
      {"{\"a\": 9223372036854775808}",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 25"},
      {"{\"a\": null}",
       "invalid type: null, expected a boolean, an integer, a string or a list of strings at line "
       "1 column 10"},
      {"{\"a\": {}}",
       "invalid type: map, expected a boolean, an integer, a string or a list of strings at line 1 "
       "column 6"},
      {"{\"a\": [1]}", "invalid type: integer `1`, expected a string at line 1 column 8"},
      {"{\"a\": \"\xff\"}", "invalid unicode code point at line 1 column 8"},
      {"{\"a\": \"\\ud800\"}", "unexpected end of hex escape at line 1 column 14"},
      {"{} {}", "trailing characters at line 1 column 4"},
  };
  for (const auto& c : cases) {
    auto values = read_preferences(c.text);
    EXPECT_EQ(values ? preferences_text(*values) : values.error(), c.outcome) << c.text;
  }
}

TEST(ReadPreferences, SavedTextReadsBackEqual) {
  // Values at the edge of the format: the largest 64-bit integer, characters that need escaping,
  // and an empty string inside a list.
  const PreferenceValues values = {{"flag", false},
                                   {"number", std::int64_t{9223372036854775807}},
                                   {"text", std::string("a \"quoted\"\n\\ line\x7f\u00fc")},
                                   {"list", std::vector<std::string>{"", "\t"}}};
  auto again = read_preferences(preferences_text(values));
  // Stops here on an error, because the next line dereferences the result.
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, values);
}

struct LinkCase {
  QStringList arguments;
  std::optional<QString> link;
};

// The scheme must open the argument, in any letter case, and the link comes back as typed: the
// third row skips --verbose and keeps the capitals of TarnXR.
TEST(DeepLinkIn, TakesTheFirstArgumentOfTheScheme) {
  const LinkCase cases[] = {
      {{}, std::nullopt},
      {{"tarnxr://steamvr"}, "tarnxr://steamvr"},
      {{"--verbose", "TarnXR://WebXR/path?x=1#f", "tarnxr://steamvr"}, "TarnXR://WebXR/path?x=1#f"},
      {{"tarnxr:"}, "tarnxr:"},
      {{"https://example.com/tarnxr://steamvr", "tarnxr2://x", "tarn xr://x", "%74arnxr://x"},
       std::nullopt},
      {{"/home/user/tarnxr://x", "tarnxr"}, std::nullopt},
      {{"", " tarnxr://x"}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deep_link_in(c.arguments), c.link) << c.arguments.join(' ').toStdString();
}

// Only the host part counts, ignoring case, and steamvr wins when both words are in it. In
// my-webxr-page/x?steamvr=1 the query is ignored, which gives webxr.
TEST(GameModeServiceOf, TheHostDecidesByContainment) {
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {"tarnxr://steamvr", "steamvr"},
      {"tarnxr://SteamVR", "steamvr"},
      {"tarnxr://my-webxr-page/x?steamvr=1", "webxr"},
      {"tarnxr://webxr-and-steamvr", "steamvr"},
      {"tarnxr://home/steamvr#webxr", std::nullopt},
      {"tarnxr:", std::nullopt},
  };
  for (const auto& [link, service] : cases)
    EXPECT_EQ(game_mode_service_of(QString::fromLatin1(link)), service) << link;
}

}  // namespace
}  // namespace tarn::app
