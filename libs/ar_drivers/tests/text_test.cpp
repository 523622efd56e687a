#include <gtest/gtest.h>

#include "ar_drivers/text.h"

namespace ar_drivers {
namespace {

TEST(TextTest, Utf8Validation) {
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
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextTest, LossyReplacesEachBrokenSequenceOnce) {
  EXPECT_EQ(utf8_lossy(std::string_view("ok")), "ok");
  EXPECT_EQ(utf8_lossy(std::string_view("a\xE2\x82"
                                        "b")),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8_lossy(std::string_view("\xFF\xFE")), "\xEF\xBF\xBD\xEF\xBF\xBD");
  const std::uint8_t bytes[] = {'x', 0xC3, 0xA9, 0xC3};
  EXPECT_EQ(utf8_lossy(std::span<const std::uint8_t>(bytes)), "x\xC3\xA9\xEF\xBF\xBD");
}

TEST(TextTest, WideStrings) {
  EXPECT_EQ(utf8_from_wide(nullptr), std::nullopt);
  EXPECT_EQ(utf8_from_wide(L"XREAL \u00e9\U0001F600"), "XREAL \xC3\xA9\xF0\x9F\x98\x80");
  const wchar_t raw[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  EXPECT_EQ(utf8_from_wide(raw), std::nullopt);
  EXPECT_EQ(wide_from_utf8("S\xC3\xA9rial\xF0\x9F\x98\x80"), L"S\u00e9rial\U0001F600");
  EXPECT_EQ(wide_from_utf8("\xFF"), std::wstring(1, static_cast<wchar_t>(0xFFFD)));
}

}  // namespace
}  // namespace ar_drivers
