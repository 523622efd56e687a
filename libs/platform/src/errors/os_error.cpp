/*
 * Turns an operating system error number into its message with the number attached, and leaves
 * error codes of other categories to their own message.
 */
#include "platform/os_error.h"

#include <cstring>

#include <fmt/format.h>

namespace platform {

std::string os_error_message(int code) {
  return std::strerror(code);
}

std::string os_error_text(int code) {
  return fmt::format("{} (os error {})", os_error_message(code), code);
}

std::string os_error_text(std::error_code code) {
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
    return os_error_text(code.value());
  }
  return code.message();
}

}  // namespace platform
