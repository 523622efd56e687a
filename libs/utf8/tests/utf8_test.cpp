/*
 * Runs the UTF-8 functions on literal byte strings, with tables for validation, single steps and
 * quoting. Many cases sit at the edges of the encoding, such as overlong forms, surrogates and
 * sequences cut short. EXPECT_EQ carries on after a failure, so one run shows each failing row.
 */
#include "utf8/utf8.h"

#include <gtest/gtest.h>

namespace utf8 {
namespace {

TEST(Utf8, Validation) {
  const struct {
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"AB12", true},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},  // é € 😀
      {"\xC0\xAF", false},                             // overlong
      {"\xED\xA0\x80", false},                         // surrogate
      {"\xF4\x90\x80\x80", false},                     // above U+10FFFF
      {"\xE2\x82", false},                             // cut short
      {"\x80", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_valid(c.bytes), c.valid) << c.bytes;
}

// Invalid rows expect code 0 and the number of bytes to skip. `truncated` separates a text that
// ends early from a sequence broken by a wrong byte.
TEST(Utf8, StepsGiveTheCodePointOrTheInvalidBeginning) {
  const struct {
    std::string_view bytes;
    Step step;
  } cases[] = {
      {"A", {U'A', 1, true, false}},
      {"\xC3\xA9", {U'\u00E9', 2, true, false}},
      {"\xF0\x9F\x98\x80", {U'\U0001F600', 4, true, false}},
      {"\xFF", {0, 1, false, false}},
      {"\xE0\x80\xAF", {0, 1, false, false}},  // overlong: the second byte is out of range
      {"\xE2\x82\x41", {0, 2, false, false}},  // a sequence broken by its third byte
      {"\xF0\x9F\x98", {0, 3, false, true}},   // the text ends inside it
  };
  for (const auto& c : cases) {
    const Step step = step_at(c.bytes, 0);
    EXPECT_EQ(step.code, c.step.code) << c.bytes;
    EXPECT_EQ(step.length, c.step.length) << c.bytes;
    EXPECT_EQ(step.valid, c.step.valid) << c.bytes;
    EXPECT_EQ(step.truncated, c.step.truncated) << c.bytes;
  }
}

TEST(Utf8, LossyReplacesEachBrokenSequenceOnce) {
  EXPECT_EQ(lossy("ok"), "ok");
  // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
  // \x82 escape.
  EXPECT_EQ(lossy("a\xE2\x82"
                  "b"),
            "a\xEF\xBF\xBD"
            "b");
  // Neither byte can be a lead, so each counts as a broken sequence of its own.
  EXPECT_EQ(lossy("\xFF\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// U+0085 and U+00AD are valid but not printable, so their code point is escaped, not their two
// bytes.
TEST(Utf8, DebugQuotedEscapesAsFmtDoes) {
  const struct {
    std::string_view bytes;
    std::string_view quoted;
  } cases[] = {
      {"/cfg/\xff", R"("/cfg/\xff")"},
      {"/a\"b\\c\n\t\r\x01\x7f'", R"("/a\"b\\c\n\t\r\x01\x7f'")"},
      {"caf\xC3\xA9 \xC2\x85 \xC2\xAD \xE2\x80\x8B \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \\x85 \\xad \\u200b \xF0\x9F\x98\x80\""},
      {"a\xE2\x82"
       "b",
       R"("a\xe2\x82b")"},
      {"\xED\xA0\x80\xF0\x9F\x98", R"("\xed\xa0\x80\xf0\x9f\x98")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(debug_quoted(c.bytes), c.quoted) << c.quoted;
}

TEST(Utf8, AppendEncodesEveryLength) {
  std::string out;
  // One code point for each branch of append, from one byte to four.
  for (const char32_t code : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'})
    append(out, code);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace utf8
