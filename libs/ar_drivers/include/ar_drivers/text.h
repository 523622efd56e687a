#pragma once

// Texts that arrive from devices: repaired UTF-8 (see utf8/utf8.h), wide strings of the HID
// library.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ar_drivers {

// The bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::span<const std::uint8_t> bytes);
// A NUL-terminated wide string (UTF-32) as UTF-8; none for a null pointer or a value that is no
// Unicode scalar.
std::optional<std::string> utf8_from_wide(const wchar_t* text);
// UTF-8 text as a wide string; invalid sequences become U+FFFD.
std::wstring wide_from_utf8(std::string_view text);

}  // namespace ar_drivers
