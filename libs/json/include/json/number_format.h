#pragma once

#include <string>

namespace json {

// Shortest decimal that reads back as the same value at the number's own width. Values from 1e-4
// up to (not including) 1e16 are written in decimal with at least one digit after the point;
// others in exponent form. Non-finite values are not handled here.
enum class ExponentStyle {
  Json,   // 1e+16, 1.5e-05 (the form Python's json module writes)
  Debug,  // 1e16, 1.5e-5
};

void append_float(std::string& out, float value, ExponentStyle style);
void append_double(std::string& out, double value, ExponentStyle style);

}  // namespace json
