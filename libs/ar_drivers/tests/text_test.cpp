/*
 * Checks the conversions between device bytes, wide strings and UTF-8.
 */
#include <gtest/gtest.h>

#include "ar_drivers/text.h"

namespace ar_drivers {
namespace {

TEST(TextTest, LossyTakesDeviceBytes) {
  // C3 A9 is a whole character and is kept; the last C3 lacks its second byte and becomes U+FFFD,
  // EF BF BD.
  const std::uint8_t bytes[] = {'x', 0xC3, 0xA9, 0xC3};
  EXPECT_EQ(utf8_lossy(std::span<const std::uint8_t>(bytes)), "x\xC3\xA9\xEF\xBF\xBD");
}

TEST(TextTest, WideStrings) {
  EXPECT_EQ(utf8_from_wide(nullptr), std::nullopt);
  EXPECT_EQ(utf8_from_wide(L"XREAL \u00e9\U0001F600"), "XREAL \xC3\xA9\xF0\x9F\x98\x80");
  // A lone surrogate makes the whole conversion fail, while a bad UTF-8 byte below is replaced.
  const wchar_t raw[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  EXPECT_EQ(utf8_from_wide(raw), std::nullopt);
  EXPECT_EQ(wide_from_utf8("S\xC3\xA9rial\xF0\x9F\x98\x80"), L"S\u00e9rial\U0001F600");
  EXPECT_EQ(wide_from_utf8("\xFF"), std::wstring(1, static_cast<wchar_t>(0xFFFD)));
}

}  // namespace
}  // namespace ar_drivers
