/*
 * Joins the C library's message for a code with the number itself.
 */
#include "common_kvo/os_error.h"

#include <cstring>

#include <fmt/format.h>

namespace common_kvo {

std::string os_error_text(int code) {
  return fmt::format("{} (os error {})", std::strerror(code), code);
}

}  // namespace common_kvo
