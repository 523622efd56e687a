#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace persistent_resources::utf8 {

// One step through UTF-8 text: the code point at a position, or what makes it invalid.
struct Step {
  char32_t code = 0;
  std::size_t length = 0;  // bytes taken: the sequence, or the invalid bytes
  bool valid = false;
  bool truncated = false;  // the text ends inside the sequence
};

inline Step step_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true, false};
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return {0, 1, false, false};
  }
  // The byte after the lead has a narrower range that excludes overlong forms, surrogates and
  // code points above U+10FFFF.
  std::pair<unsigned char, unsigned char> range{0x80, 0xBF};
  if (lead == 0xE0) range = {0xA0, 0xBF};
  if (lead == 0xED) range = {0x80, 0x9F};
  if (lead == 0xF0) range = {0x90, 0xBF};
  if (lead == 0xF4) range = {0x80, 0x8F};
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return {0, text.size() - at, false, true};
    const auto byte = static_cast<unsigned char>(text[at + k]);
    if (byte < range.first || byte > range.second) return {0, k, false, false};
    range = {0x80, 0xBF};
    code = code << 6 | (byte & 0x3F);
  }
  return {code, length, true, false};
}

}  // namespace persistent_resources::utf8
