/*
 * Converts text between UTF-8 and wide strings. Bad UTF-8 is replaced, while bad wide text is
 * rejected as a whole.
 */
#include "ar_drivers/text.h"

#include "utf8/utf8.h"

namespace ar_drivers {

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  return utf8::lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> utf8_from_wide(const wchar_t* text) {
  if (text == nullptr) return std::nullopt;
  std::string out;
  for (; *text != L'\0'; ++text) {
    const auto c = static_cast<char32_t>(*text);
    // Surrogates and values above 0x10FFFF are not valid code points; a single one discards the
    // entire string.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    utf8::append(out, c);
  }
  return out;
}

std::wstring wide_from_utf8(std::string_view text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::step_at(text, i);
    // Invalid input becomes U+FFFD, the replacement character.
    out += static_cast<wchar_t>(step.valid ? step.code : 0xFFFD);
    i += step.length;
  }
  return out;
}

}  // namespace ar_drivers
