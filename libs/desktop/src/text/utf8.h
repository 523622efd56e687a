#pragma once

#include <string>
#include <string_view>

namespace desktop::text {

// The text with every byte sequence that is not well-formed UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

// ISO 8859-1 text (the X STRING type) as UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

}  // namespace desktop::text
