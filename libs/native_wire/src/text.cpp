/*
 * Appends a double to a text, spelling NaN and the infinities itself and leaving finite values to
 * json::append_double.
 */
#include "native_wire/text.h"

#include <cmath>

#include "json/number_format.h"

namespace tarn::native {

void append_real(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
  } else if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
  } else {
    json::append_double(out, value, json::ExponentStyle::Debug);
  }
}

}  // namespace tarn::native
