/*
 * Checks the way from the table's JSON to Qt's .ts text: parsing, validation, the resolving of
 * aliases, the numbering of placeholders and the writing of messages. Problems come back as plain
 * texts, so the tests look for a telling part of each. Small tables are built in memory; the last
 * test reads the real one from the path in TARNXR_TEXT_TABLE.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tarnxr_locale/text_table.h"

namespace tarn::locale {
namespace {

// Puts the same text in every language. A test that needs one language to differ changes that
// field afterwards, as the missing German text below does.
TextEntry entry(std::string key, std::vector<std::string> args, std::string text) {
  TextEntry e;
  e.key = std::move(key);
  e.args = std::move(args);
  for (auto code : kLanguageCodes)
    e.text(code) = text;
  return e;
}

// Matches a part of a problem's text, so a case still holds when the entry raises further problems
// or the wording around the part changes.
bool mentions(const std::vector<std::string>& problems, std::string_view part) {
  for (const auto& problem : problems) {
    if (problem.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(TextTable, SoundTableHasNoProblems) {
  std::vector<TextEntry> table = {entry("actionOk", {}, "OK"),
                                  entry("commonVersion", {"version"}, "Version {version}")};
  // An alias carries no texts of its own. Its empty languages are no problem, while an empty one
  // in an ordinary entry is.
  TextEntry alias;
  alias.key = "hotkeyRecenter";
  alias.same_as = "actionOk";
  table.push_back(alias);
  EXPECT_TRUE(validate(table).empty());
}

TEST(TextTable, ProblemsAreNamed) {
  struct Case {
    TextEntry entry;
    std::string problem;
  };
  auto missing_german = entry("appError", {}, "Error");
  missing_german.de.clear();
  auto unknown_alias = entry("appTagline", {}, "x");
  unknown_alias.same_as = "nowhere";
  // A declared argument must stand in the text exactly once, so both 0 and 2 times are refused. A
  // literal "%1" is refused too, since after numbering it would look the same as the first
  // argument's placeholder.
  std::vector<Case> cases = {
      {missing_german, "`appError` [de] is empty"},
      {entry("commonHost", {"host"}, "Host"), "holds `{host}` 0 times"},
      {entry("commonPort", {"port"}, "{port} {port}"), "holds `{port}` 2 times"},
      {entry("commonUnits", {}, "{count} units"), "unknown argument `count`"},
      {entry("commonAll", {}, "100%1"), "literal sequence `%1`"},
      {entry("commonNone", {}, "open {"), "unclosed `{`"},
      {entry("Bad-Key", {}, "x"), "`Bad-Key` is no key"},
      {unknown_alias, "unknown key `nowhere`"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(mentions(validate({c.entry}), c.problem)) << c.problem;
  }
  // A duplicate key shows only with two entries in one table, so it is checked apart from the
  // cases above.
  EXPECT_TRUE(mentions(validate({entry("actionOk", {}, "OK"), entry("actionOk", {}, "OK")}),
                       "appears twice"));
}

TEST(TextTable, PlaceholdersBecomePositionalByArgumentOrder) {
  // The number comes from the argument list, not from the place in the text: `offered` is second
  // in the list and becomes %2 although it is read first. Translations can so order their words
  // freely.
  auto text = to_positional("Version {offered}, not {current}", {"current", "offered"});
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "Version %2, not %1");
  EXPECT_FALSE(to_positional("{other}", {"current"}));
}

TEST(TextTable, TsFileHoldsEscapedIdBasedMessages) {
  auto ts = write_ts({entry("commonOpenFolderFailed", {"error"}, "<Failed> & \"{error}\"")}, "de");
  EXPECT_NE(ts.find("<TS version=\"2.1\" language=\"de\">"), std::string::npos);
  EXPECT_NE(ts.find("<message id=\"commonOpenFolderFailed\">"), std::string::npos);
  EXPECT_NE(ts.find("<translation>&lt;Failed&gt; &amp; &quot;%1&quot;</translation>"),
            std::string::npos);
}

TEST(TextTable, AliasesTakeTheirTargetsTexts) {
  TextEntry alias;
  alias.key = "settingsRecenterHotkey";
  alias.same_as = "arRecenter";
  auto resolved = resolve_aliases({entry("arRecenter", {}, "Recenter"), alias});
  EXPECT_EQ(resolved[1].ja, "Recenter");
  EXPECT_FALSE(resolved[1].same_as);
}

TEST(TextTable, MalformedDocumentIsRefused) {
  // This is valid JSON with a number where a text is due; the error must still name the line.
  auto table = parse_table(R"([{"key": "actionOk", "de": 5}])");
  ASSERT_FALSE(table);
  EXPECT_NE(table.error().find("line 1"), std::string::npos);
}

// The table the translations are built from.
TEST(TextTable, RepositoryTableIsSound) {
  std::ifstream in(TARNXR_TEXT_TABLE, std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto table = parse_table(text.str());
  ASSERT_TRUE(table) << table.error();
  auto problems = validate(*table);
  // Each problem is its own failure, so one run shows them all.
  for (const auto& problem : problems)
    ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace tarn::locale
