#pragma once

// The one wording of an operating-system error code.

#include <string>
#include <system_error>

namespace platform {

// The system's message for an errno value: "No such file or directory".
std::string os_error_message(int code);

// The message with its code: "No such file or directory (os error 2)".
std::string os_error_text(int code);
// An errno-based error code as os_error_text; a code of another category as its own message.
std::string os_error_text(std::error_code code);

}  // namespace platform
