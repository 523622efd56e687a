#include "ar_drivers/text.h"

namespace ar_drivers {
namespace {

void append_code_point(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct Sequence {
  std::size_t length;  // bytes taken: the whole sequence, or its longest valid beginning
  bool valid;
};

// The UTF-8 sequence at the start of `bytes` (not empty). An invalid one covers the longest
// beginning of a valid sequence (at least one byte), which becomes one replacement character.
// Overlong forms, surrogates and values above U+10FFFF are invalid.
Sequence next_sequence(std::string_view bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return {1, true};
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {i, false};
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return {i, false};
  }
  return {length, true};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Sequence sequence = next_sequence(bytes);
    if (!sequence.valid) return false;
    bytes.remove_prefix(sequence.length);
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Sequence sequence = next_sequence(bytes);
    if (sequence.valid) {
      out.append(bytes.substr(0, sequence.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    bytes.remove_prefix(sequence.length);
  }
  return out;
}

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  return utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> utf8_from_wide(const wchar_t* text) {
  if (text == nullptr) return std::nullopt;
  std::string out;
  for (; *text != L'\0'; ++text) {
    const auto c = static_cast<char32_t>(*text);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    append_code_point(out, c);
  }
  return out;
}

std::wstring wide_from_utf8(std::string_view text) {
  std::wstring out;
  while (!text.empty()) {
    const Sequence sequence = next_sequence(text);
    if (!sequence.valid) {
      out += static_cast<wchar_t>(0xFFFD);
    } else {
      const auto b0 = static_cast<unsigned char>(text[0]);
      char32_t c = sequence.length == 1   ? b0
                   : sequence.length == 2 ? b0 & 0x1F
                   : sequence.length == 3 ? b0 & 0x0F
                                          : b0 & 0x07;
      for (std::size_t i = 1; i < sequence.length; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
      }
      out += static_cast<wchar_t>(c);
    }
    text.remove_prefix(sequence.length);
  }
  return out;
}

}  // namespace ar_drivers
