#include <gtest/gtest.h>

#include "text/utf8.h"

namespace desktop::text {
namespace {

TEST(ValidUtf8, KeepsWellFormedTextAndReplacesTheRest) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  const Case cases[] = {
      {"Terminal", "Terminal"},
      {"Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", "Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {"Caf\xe9", "Caf\xef\xbf\xbd"},                                            // Latin-1 byte
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                                  // overlong slash
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},                  // surrogate
      {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // > U+10FFFF
      {"ab\xe2\x82", "ab\xef\xbf\xbd\xef\xbf\xbd"},                              // cut short
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(valid_utf8(c.bytes), c.text);
}

TEST(Latin1ToUtf8, EncodesTheUpperHalf) {
  EXPECT_EQ(latin1_to_utf8("xterm"), "xterm");
  EXPECT_EQ(latin1_to_utf8("Caf\xe9 \xff"), "Caf\xc3\xa9 \xc3\xbf");
}

}  // namespace
}  // namespace desktop::text
