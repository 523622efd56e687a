#pragma once

#include <string>
#include <string_view>

namespace json {

// The one-line diagnostic text of a value: texts in double quotes with \" \\ \t \r \n \0 and
// \u{hex} for other control characters.
void append_debug_string(std::string& out, std::string_view value);

// Shortest decimal with at least one digit after the point for magnitudes from 1e-4 up to 1e16
// (and 0), exponent form otherwise (1e16, 1.5e-5); NaN, inf and -inf.
void append_debug_float(std::string& out, float value);
void append_debug_float(std::string& out, double value);

}  // namespace json
