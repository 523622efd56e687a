#include "json/debug_text.h"

#include <cmath>

#include <fmt/format.h>

#include "json/number_format.h"

namespace json {
namespace {

template <class F>
void append_debug_number(std::string& out, F value) {
  // Non-finite values must be handled first, since the digit printer expects digits and an
  // exponent. The sign of a NaN is dropped.
  if (std::isnan(value)) {
    out += "NaN";
  } else if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
  } else if constexpr (sizeof(F) == 4) {
    append_float(out, value, ExponentStyle::Debug);
  } else {
    append_double(out, value, ExponentStyle::Debug);
  }
}

}  // namespace

void append_debug_string(std::string& out, std::string_view value) {
  out += '"';
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else if (c == 0xc2 && i + 1 < value.size() &&
                   static_cast<unsigned char>(value[i + 1]) < 0xa0) {
          // C1 control characters U+0080 to U+009F.
          out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(value[i + 1]));
          // The second byte was used up here. After 0xc2 it equals the code point: c2 85 is
          // U+0085.
          ++i;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void append_debug_float(std::string& out, float value) {
  append_debug_number(out, value);
}
void append_debug_float(std::string& out, double value) {
  append_debug_number(out, value);
}

}  // namespace json
