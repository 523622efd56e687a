/*
 * Turns a name into a lower-case string that can be used in a file name. The text is decoded to
 * code points, control characters are dropped and separators replaced, and the rest is lower-cased
 * and written back as UTF-8. Distinct names can share one key: "A b" and "a_b" both give "a_b".
 */
#include "persistent_resources/file_key.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <vector>

#include "utf8/utf8.h"

namespace persistent_resources {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of the text; each invalid sequence becomes one U+FFFD.
std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::step_at(text, i);
    out.push_back(step.valid ? step.code : kReplacement);
    i += step.length;
  }
  return out;
}

bool is_control(char32_t code) {
  return code <= 0x1F || (code >= 0x7F && code <= 0x9F);
}

bool is_replaced(char32_t code) {
  switch (code) {
    case ' ':
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

// The case mappings of Unicode, whatever the process's locale.
locale_t unicode_ctype() {
  // Created once and kept until the process ends. newlocale returns null when the locale is not
  // installed; simple_lower then changes ASCII letters only and is_cased_letter is false for all
  // input.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

char32_t simple_lower(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
  const locale_t locale = unicode_ctype();
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), locale)) : code;
}

bool is_cased_letter(char32_t code) {
  const locale_t locale = unicode_ctype();
  return locale && (iswupper_l(static_cast<wint_t>(code), locale) ||
                    iswlower_l(static_cast<wint_t>(code), locale));
}

}  // namespace

std::string calibration_key(std::string_view text) {
  std::vector<char32_t> kept;
  for (char32_t code : decode(text)) {
    // Dropped before the loop below looks at neighbours, so a tab between two letters does not end
    // a word.
    if (is_control(code)) continue;
    kept.push_back(is_replaced(code) ? U'_' : code);
  }
  std::string key;
  key.reserve(text.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const char32_t code = kept[i];
    if (code == 0x0130) {  // capital I with dot: i and a combining dot
      utf8::append(key, U'i');
      utf8::append(key, 0x0307);
    } else if (code == 0x03A3) {  // capital sigma: final form at the end of a word
      const bool after_letter = i > 0 && is_cased_letter(kept[i - 1]);
      const bool before_letter = i + 1 < kept.size() && is_cased_letter(kept[i + 1]);
      // In "ΟΣ Σ" the first sigma follows a letter and precedes '_', so it becomes ς; the second
      // follows '_' and becomes σ.
      utf8::append(key, after_letter && !before_letter ? 0x03C2 : 0x03C3);
    } else {
      utf8::append(key, simple_lower(code));
    }
  }
  return key;
}

std::string glasses_state_resource_name(std::string_view glasses_name) {
  return "glasses_state_" + calibration_key(glasses_name);
}

}  // namespace persistent_resources
