/*
 * Decodes, checks, repairs, quotes and encodes UTF-8. The three functions that walk a text add the
 * length of each step_at result to their offset, so they agree on where a broken sequence ends and
 * the next one starts. That length is at least 1 even for invalid input, which is what ends their
 * loops. Encoding is separate and shares no state with the decoder.
 */
#include "utf8/utf8.h"

#include <cstdint>
#include <utility>

#include <fmt/format.h>

namespace utf8 {

// `at` must be below text.size(): the lead byte is read without a check.
Step step_at(std::string_view text, std::size_t at) {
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
    // 0x80 to 0xC1 and 0xF5 to 0xFF cannot begin a sequence, so one byte is skipped.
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
    // The bytes so far were in range, so more input could still complete the sequence.
    if (at + k >= text.size()) return {0, text.size() - at, false, true};
    const auto byte = static_cast<unsigned char>(text[at + k]);
    // k leaves out the offending byte, which is then read again as a lead: E2 82 41 gives length
    // 2, and the next step is 'A'.
    if (byte < range.first || byte > range.second) return {0, k, false, false};
    range = {0x80, 0xBF};
    // Each byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    code = code << 6 | (byte & 0x3F);
  }
  return {code, length, true, false};
}

bool is_valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Step step = step_at(text, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Step step = step_at(bytes, i);
    if (step.valid) {
      out.append(bytes.substr(i, step.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += step.length;
  }
  return out;
}

// U+20AC takes the third branch: 0x20AC >> 12 = 2 gives E2, the middle six bits 0x02 give 82 and
// the low six 0x2C give AC.
void append(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string debug_quoted(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const Step step = step_at(bytes, i);
    if (!step.valid) {
      for (const char byte : bytes.substr(i, step.length))
        out += fmt::format("\\x{:02x}", static_cast<unsigned char>(byte));
    } else if (step.code == '"' || step.code == '\\') {
      out += '\\';
      out += static_cast<char>(step.code);
    } else if (step.code == '\n') {
      out += "\\n";
    } else if (step.code == '\r') {
      out += "\\r";
    } else if (step.code == '\t') {
      out += "\\t";
    } else if (step.code < 0x20 || step.code == 0x7F || !fmt::detail::is_printable(step.code)) {
      const auto code = static_cast<std::uint32_t>(step.code);
      out += code < 0x100     ? fmt::format("\\x{:02x}", code)
             : code < 0x10000 ? fmt::format("\\u{:04x}", code)
                              : fmt::format("\\U{:08x}", code);
    } else {
      out.append(bytes.substr(i, step.length));
    }
    i += step.length;
  }
  out += '"';
  return out;
}

}  // namespace utf8
