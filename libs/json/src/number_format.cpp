/*
 * Prints floating-point numbers with the fewest digits that read back as the same value. The
 * standard library supplies the digits in scientific form; they are then stored without the point,
 * and the layout step chooses plain or exponent notation and places the point itself.
 */
#include "json/number_format.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace json {
namespace {

// The shortest round-trip digits of a value, and the decimal exponent of its first digit.
struct Digits {
  bool negative = false;
  // Views storage of the same object, so a copied Digits would still look into the original.
  std::string_view digits;  // without the point
  int exponent = 0;
  char storage[32];
};

template <class F>
void shortest_digits(F value, Digits& d) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  std::size_t n = 0;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') d.storage[n++] = *p;
  }
  d.digits = std::string_view(d.storage, n);
  if (p != end) {
    ++p;  // 'e'
    int exponent = 0;
    // from_chars takes no leading plus sign, so it is stepped over.
    std::from_chars(*p == '+' ? p + 1 : p, end, exponent);
    d.exponent = exponent;
  }
}

template <class F>
void append_shortest(std::string& out, F value, ExponentStyle style) {
  Digits d;
  shortest_digits(value, d);
  if (d.negative) out += '-';
  const int digit_count = static_cast<int>(d.digits.size());
  // 0.0001 and 1e15 are written out in full, 0.00001 and 1e16 with an exponent. Negative zero
  // gives "-0.0", as the sign is already out.
  if (value == 0 || (d.exponent >= -4 && d.exponent < 16)) {
    if (value == 0) {
      out += "0.0";
    } else if (d.exponent >= 0) {
      const int int_digits = d.exponent + 1;
      // 1500 has the digits 15 and exponent 3, so two zeros are added: "1500.0".
      if (digit_count <= int_digits) {
        out += d.digits;
        out.append(static_cast<std::size_t>(int_digits - digit_count), '0');
        out += ".0";
      } else {
        out += d.digits.substr(0, static_cast<std::size_t>(int_digits));
        out += '.';
        out += d.digits.substr(static_cast<std::size_t>(int_digits));
      }
    } else {
      out += "0.";
      // 0.00015 has exponent -4, which gives three zeros before the 15.
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out += d.digits;
    }
    return;
  }
  out += d.digits[0];
  if (digit_count > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  out += 'e';
  const int magnitude = std::abs(d.exponent);
  // Json writes 1e+20 and 1e-07 where Debug writes 1e20 and 1e-7.
  if (style == ExponentStyle::Json) {
    out += d.exponent < 0 ? '-' : '+';
    if (magnitude < 10) out += '0';
  } else if (d.exponent < 0) {
    out += '-';
  }
  out += std::to_string(magnitude);
}

}  // namespace

void append_float(std::string& out, float value, ExponentStyle style) {
  append_shortest(out, value, style);
}

void append_double(std::string& out, double value, ExponentStyle style) {
  append_shortest(out, value, style);
}

}  // namespace json
