/*
 * Parses JSON text in one forward pass with a single cursor, pos_, which the number, string and
 * skipping code share. A string without escapes is returned as a view of the text; one with
 * escapes is assembled in a scratch buffer of the caller. Failures carry a line and column that
 * are worked out from the byte index when the error is made. Skipping a value runs the same
 * readers as decoding one, and containers call back into it for their contents.
 */
#include "json/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "json/codec.h"
#include "json/debug_text.h"
#include "json/number_format.h"

namespace json {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  // The caller must pass a code point that is not a surrogate, as none is refused here. U+00E9
  // takes the two-byte form: 0xc0 | 3 and 0x80 | 0x29 give c3 a9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Length of the well-formed UTF-8 sequence at text[pos] (a byte of 0x80 or more), or 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  std::size_t length;
  std::uint32_t min;
  std::uint32_t cp;
  // Lead bytes 0x80 to 0xc1 are continuation bytes or could only start an overlong form, and those
  // from 0xf5 up would pass U+10FFFF, so they fall through to 0.
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    length = 2, min = 0x80, cp = b0 & 0x1f;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    length = 3, min = 0x800, cp = b0 & 0x0f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    length = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the following bytes unchecked. A sequence cut off by
  // the end of the text counts as malformed.
  if (pos + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[pos + k]);
    if ((b & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3f);
  }
  // The minimum rejects overlong forms: e0 80 80 has a valid shape but decodes to 0, below 0x800.
  // The last test rejects encoded surrogates such as ed a0 80, which is U+D800.
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return length;
}

// Nineteen decimal digits always fit in 64 bits.
constexpr std::size_t kExactDigits = 19;

// Whether a run of decimal digits without leading zeros is at most 2^64 - 1.
bool fits_in_64_bits(std::string_view digits) {
  // At equal length, comparing the texts gives the same order as comparing the numbers, which is
  // why leading zeros are ruled out.
  constexpr std::string_view kLargest = "18446744073709551615";
  return digits.size() < kLargest.size() ||
         (digits.size() == kLargest.size() && digits <= kLargest);
}

// The decimal exponent of the first non-zero digit of a well-formed JSON number.
long decimal_magnitude(std::string_view number) {
  // In "0.001e5" the first non-zero digit is the third of the fraction, so the result is 5 - 3 =
  // 2, the exponent of 100. "12.5" gives 1.
  if (number.front() == '-') number.remove_prefix(1);
  const auto e = number.find_first_of("eE");
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = digits.front() == '-';
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    for (const char c : digits) {
      exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000L);
    }
    if (negative) exponent = -exponent;
    number = number.substr(0, e);
  }
  const auto point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const auto first_whole = whole.find_first_not_of('0');
  if (first_whole != std::string_view::npos) {
    return exponent + static_cast<long>(whole.size() - first_whole - 1);
  }
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  const auto first_fraction = fraction.find_first_not_of('0');
  return exponent -
         static_cast<long>(first_fraction == std::string_view::npos ? 0 : first_fraction + 1);
}

}  // namespace

std::optional<char> Reader::peek_past_whitespace() {
  // pos_ itself moves, so a later error points at the next token and not at the whitespace before
  // it.
  pos_ = scan::whitespace_end(text_, pos_);
  if (pos_ < text_.size()) return text_[pos_];
  return std::nullopt;
}

Position Reader::position_of(std::size_t index) const {
  // Counts from the start of the text, a cost paid when an error is built. Columns are in bytes,
  // not characters. For "ab\ncd" and index 4 the line starts at 3 and the column is 1, so an index
  // just past a byte gives that byte's column counted from 1.
  Position p;
  std::size_t line_start = 0;
  for (std::size_t k = 0; k < index && k < text_.size(); ++k) {
    if (text_[k] == '\n') {
      ++p.line;
      line_start = k + 1;
    }
  }
  p.column = index - line_start;
  return p;
}

// For a byte that was looked at but not consumed: the added 1 gives the same column that
// error_here gives after consuming it. At the end of the text there is no such byte, and the
// column is that of the last one.
Error Reader::error_at_peek(std::string_view message) const {
  return Error{std::string(message), position_of(pos_ < text_.size() ? pos_ + 1 : pos_)};
}

// For use after the offending byte has been consumed, so that pos_ is already one past it.
Error Reader::error_here(std::string_view message) const {
  return Error{std::string(message), position_of(pos_)};
}

Error Reader::invalid_type_named(std::string_view found, std::string_view expected) const {
  std::string message = "invalid type: ";
  message += found;
  message += ", expected ";
  message += expected;
  return error_here(std::move(message));
}

// Scalars are read in full so that the message can quote them, which also means a malformed one
// reports its own syntax error instead of a type mismatch. Arrays and objects are only named, and
// the cursor stays on their bracket.
Error Reader::invalid_type(std::string_view expected) {
  const auto c = peek();
  if (!c) return error_at_peek("EOF while parsing a value");
  std::string found;
  switch (*c) {
    case 'n':
      if (auto v = read_null(); !v) return v.error();
      found = "null";
      break;
    case 't':
    case 'f': {
      auto v = read_bool();
      if (!v) return v.error();
      found = *v ? "boolean `true`" : "boolean `false`";
      break;
    }
    case '"': {
      std::string scratch;
      auto v = read_string(scratch);
      if (!v) return v.error();
      found = "string ";
      append_debug_string(found, *v);
      break;
    }
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default: {
      if (*c != '-' && !is_digit(*c)) return error_at_peek("expected value");
      auto v = read_number();
      if (!v) return v.error();
      if (v->kind == Number::Kind::Float) {
        found = "floating point `";
        append_double(found, v->f, ExponentStyle::Debug);
      } else {
        found = "integer `";
        found += v->kind == Number::Kind::Unsigned ? std::to_string(v->u) : std::to_string(v->i);
      }
      found += '`';
    }
  }
  return invalid_type_named(found, expected);
}

// Call this only after the whole literal failed to match, with pos_ on its first byte. It walks
// the bytes again to stop just past the first wrong one: for "nulx" with rest "ull" the error is
// at column 4. Text that ends too early gives the EOF message instead.
Error Reader::misspelt_literal(std::string_view rest) {
  ++pos_;  // the first byte, which chose the literal
  for (const char expected : rest) {
    if (pos_ >= text_.size()) return error_here("EOF while parsing a value");
    if (text_[pos_++] != expected) return error_here("expected ident");
  }
  return error_here("expected ident");  // not reached: the whole literal did not match
}

// pos_ must be on a minus sign or a digit, as the first byte is read without a bounds check.
// Non-negative integers become Unsigned, negative ones Signed, and everything else Float.
Result<void> Reader::read_number(Number& n) {
  const std::size_t start = pos_;
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ >= text_.size()) return fail(error_here("EOF while parsing a value"));
  const char first = text_[pos_++];
  if (!is_digit(first)) return fail(error_here("invalid number"));

  // The digits modulo 2^64: exact while the number fits, which nineteen digits always do.
  std::uint64_t significand = static_cast<std::uint64_t>(first - '0');
  std::size_t digits = 1;
  // Used for the whole part and again for the fraction, so the significand holds both without the
  // point: 59.94 gives 5994, with digits 4 and exponent -2.
  const auto take_digits = [&] {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_]))
      significand = significand * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
    digits += pos_ - from;
  };
  if (first == '0') {
    // A zero must stand alone in the whole part, so "01" fails at its second digit while "0.1"
    // goes on.
    if (pos_ < text_.size() && is_digit(text_[pos_])) return fail(error_at_peek("invalid number"));
  } else {
    take_digits();
  }

  // An integer too large for 64 bits is read as a float.
  bool is_float = digits > kExactDigits && !fits_in_64_bits(text_.substr(pos_ - digits, digits));
  long exponent = 0;  // of the significand's last digit
  if (pos_ < text_.size() && text_[pos_] == '.') {
    is_float = true;
    ++pos_;
    if (pos_ >= text_.size()) return fail(error_at_peek("EOF while parsing a value"));
    if (!is_digit(text_[pos_])) return fail(error_at_peek("invalid number"));
    const std::size_t fraction_start = pos_;
    take_digits();
    exponent = -static_cast<long>(pos_ - fraction_start);
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    is_float = true;
    ++pos_;
    bool negative_exponent = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      negative_exponent = text_[pos_++] == '-';
    }
    if (pos_ >= text_.size()) return fail(error_here("EOF while parsing a value"));
    // The byte is consumed before the verdict, so error_here points at it.
    if (!is_digit(text_[pos_++])) return fail(error_here("invalid number"));
    // Capping the written exponent at a million prevents overflow. With at most nineteen digits
    // the sum is then still far outside the table of powers, so from_chars takes over, and it
    // reads the exponent from the text itself.
    long written = text_[pos_ - 1] - '0';
    while (pos_ < text_.size() && is_digit(text_[pos_]))
      written = std::min(written * 10 + (text_[pos_++] - '0'), 1'000'000L);
    exponent += negative_exponent ? -written : written;
  }

  if (!is_float) {
    if (!negative) {
      n.kind = Number::Kind::Unsigned;
      n.u = significand;
      return {};
    }
    // A magnitude of exactly 2^63 is allowed because the signed range reaches
    // -9223372036854775808. Subtracting from 0 in unsigned arithmetic wraps to the bit pattern of
    // the negative number. Zero is excluded since an integer cannot keep the sign of "-0".
    if (significand != 0 && significand <= static_cast<std::uint64_t>(1) << 63) {
      n.kind = Number::Kind::Signed;
      n.i = static_cast<std::int64_t>(0 - significand);
      return {};
    }
    // "-0" and integers below the signed range are read as floats.
  }

  n.kind = Number::Kind::Float;
  // A significand and a power of ten that are both exact doubles give the correctly rounded
  // value in one multiplication or division, the value from_chars gives.
  static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr long kLargestExactPower = 22;
  // The digit limit must hold as well as the 2^53 limit: a longer significand may have wrapped
  // round to a small value. 59.94 takes this way as 5994 / 100, while 1e23 needs a power beyond
  // the table and goes to from_chars.
  if (digits <= kExactDigits && significand <= std::uint64_t{1} << 53 &&
      exponent >= -kLargestExactPower && exponent <= kLargestExactPower) {
    const double digits = static_cast<double>(significand);
    n.f = exponent < 0 ? digits / kExactPowers[-exponent] : digits * kExactPowers[exponent];
    if (negative) n.f = -n.f;
    return {};
  }
  // Reads the number again from its first byte, sign included. The loops above have already
  // enforced the JSON grammar and fixed where it ends.
  const char* begin = text_.data() + start;
  const char* end = text_.data() + pos_;
  auto [ptr, ec] = std::from_chars(begin, end, n.f);
  if (ec == std::errc::result_out_of_range) {
    // Too large for a double, or so small that it reads as zero.
    if (decimal_magnitude(std::string_view(begin, static_cast<std::size_t>(end - begin))) > 0) {
      return fail(error_here("number out of range"));
    }
    n.f = negative ? -0.0 : 0.0;
  } else if (ec != std::errc()) {
    return fail(error_here("invalid number"));
  }
  if (!std::isfinite(n.f)) return fail(error_here("number out of range"));
  return {};
}

// Takes exactly four digits, with pos_ just after the "u". Each one shifts the unit up by four
// bits, so "00e9" gives 0xe9.
Result<void> Reader::read_hex_escape(std::uint16_t& unit) {
  unit = 0;
  for (int k = 0; k < 4; ++k) {
    if (pos_ >= text_.size()) return fail(error_here("EOF while parsing a string"));
    const int v = hex_value(text_[pos_++]);
    if (v < 0) return fail(error_here("invalid escape"));
    unit = static_cast<std::uint16_t>((unit << 4) | v);
  }
  return {};
}

// pos_ is just past the backslash on entry and past the whole escape on success, surrogate pair
// included. On failure it is one past the byte that was refused, or at the end of the text.
Result<void> Reader::read_escape(std::string& out) {
  if (pos_ >= text_.size()) return fail(error_here("EOF while parsing a string"));
  const char c = text_[pos_++];
  switch (c) {
    case '"':
      out += '"';
      return {};
    case '\\':
      out += '\\';
      return {};
    case '/':
      out += '/';
      return {};
    case 'b':
      out += '\b';
      return {};
    case 'f':
      out += '\f';
      return {};
    case 'n':
      out += '\n';
      return {};
    case 'r':
      out += '\r';
      return {};
    case 't':
      out += '\t';
      return {};
    case 'u':
      break;
    default:
      return fail(error_here("invalid escape"));
  }
  std::uint16_t unit;
  if (auto v = read_hex_escape(unit); !v) return v;
  // A trailing surrogate cannot begin a pair.
  if (unit >= 0xdc00 && unit <= 0xdfff)
    return fail(error_here("lone leading surrogate in hex escape"));
  if (unit < 0xd800 || unit > 0xdbff) {
    append_utf8(out, unit);
    return {};
  }
  // A leading surrogate: a trailing one must follow as a second escape.
  for (const char expected : {'\\', 'u'}) {
    if (pos_ >= text_.size()) return fail(error_here("EOF while parsing a string"));
    if (text_[pos_++] != expected) return fail(error_here("unexpected end of hex escape"));
  }
  std::uint16_t trailing;
  if (auto v = read_hex_escape(trailing); !v) return v;
  if (trailing < 0xdc00 || trailing > 0xdfff) {
    return fail(error_here("lone leading surrogate in hex escape"));
  }
  const std::uint32_t cp = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xd800) << 10) +
                           (static_cast<std::uint32_t>(trailing) - 0xdc00);
  append_utf8(out, cp);
  return {};
}

Result<void> Reader::read_string_from(std::size_t start, std::size_t stop, std::string& scratch,
                                      std::string_view& out) {
  // start is the first byte after the opening quote and stop the place where scanning found
  // something to handle. The result views either the text or scratch, so it may become invalid
  // when scratch is changed or destroyed.
  bool escaped = false;
  std::size_t uncopied = start;  // once escaped: the first byte not yet in scratch
  // string_stop jumps over plain bytes, so the body deals with the closing quote, escapes, control
  // characters and non-ASCII bytes. The step also runs after "continue", resuming behind the
  // escape.
  for (pos_ = stop; pos_ < text_.size(); pos_ = scan::string_stop(text_, pos_)) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      if (escaped) {
        scratch.append(text_.data() + uncopied, pos_ - 1 - uncopied);
        out = scratch;
      } else {
        out = text_.substr(start, pos_ - 1 - start);
      }
      return {};
    }
    if (c == '\\') {
      if (!escaped) {
        // scratch is cleared at the first escape and otherwise left alone, so without an escape it
        // may still hold an older string. Callers must use out.
        scratch.clear();
        escaped = true;
      }
      // For the body ab\ncd this copies "ab", read_escape adds the newline, and "cd" follows when
      // the closing quote is reached.
      scratch.append(text_.data() + uncopied, pos_ - uncopied);
      ++pos_;
      if (auto v = read_escape(scratch); !v) return fail(std::move(v.error()));
      uncopied = pos_;
      continue;
    }
    if (c < 0x20) {
      ++pos_;
      return fail(error_here("control character (\\u0000-\\u001F) found while parsing a string"));
    }
    // The sequence is checked but not copied here; it stays part of the pending run. A bad one is
    // reported at its lead byte, wherever in the sequence the defect is.
    const std::size_t length = utf8_sequence_length(text_, pos_);
    if (length == 0) {
      ++pos_;
      return fail(error_here("invalid unicode code point"));
    }
    pos_ += length;
  }
  return fail(error_here("EOF while parsing a string"));
}

Error Reader::array_end_error() {
  // Picks the message for an array that did not close where it should. A comma directly before the
  // bracket, as in "[1,]", is a trailing comma; other leftovers are trailing characters.
  const auto c = peek();
  if (!c) return error_at_peek("EOF while parsing a list");
  if (*c == ',') {
    ++pos_;
    const auto next = peek();
    if (next && *next == ']') return error_at_peek("trailing comma");
  }
  return error_at_peek("trailing characters");
}

Result<void> Reader::skip_container() {
  // pos_ must be on the opening bracket. This and skip_value call each other, so enter() runs once
  // for each nesting level, and its failure stops the descent.
  const bool object = text_[pos_] == '{';
  if (auto e = enter(); !e) return e;
  bool first = true;
  std::string scratch;
  std::string_view key;
  for (;;) {
    if (object) {
      auto more = next_member(first, scratch, key);
      if (!more) return fail(std::move(more.error()));
      if (!*more) break;
      if (auto c = colon(); !c) return c;
    } else {
      auto more = next_element(first);
      if (!more) return fail(std::move(more.error()));
      if (!*more) break;
    }
    if (auto v = skip_value(); !v) return v;
  }
  // The result is kept while leave() runs, so the level is given back even when the closing
  // bracket fails.
  auto end = object ? end_object() : end_array();
  leave();
  return end;
}

Result<void> Reader::skip_value() {
  // A skipped value still has to be well formed: it passes through the same readers as a wanted
  // one, and their errors are returned.
  const auto c = peek();
  if (!c) return fail(error_at_peek("EOF while parsing a value"));
  switch (*c) {
    case 'n':
      return read_null();
    case 't':
    case 'f':
      if (auto v = read_bool(); !v) return fail(std::move(v.error()));
      return {};
    case '"': {
      std::string scratch;
      std::string_view text;
      return read_string(scratch, text);
    }
    case '[':
    case '{':
      return skip_container();
    default:
      if (*c != '-' && !is_digit(*c)) return fail(error_at_peek("expected value"));
      Number n;
      return read_number(n);
  }
}

Result<void> Reader::finish() {
  // Called after the outermost value, when nothing but whitespace may remain.
  if (peek()) return fail(error_at_peek("trailing characters"));
  return {};
}

}  // namespace json
