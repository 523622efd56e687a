#pragma once

// The text of an operating-system error code: "No such file or directory (os error 2)".

#include <string>

namespace common_kvo {

std::string os_error_text(int code);

}  // namespace common_kvo
