#pragma once

// Valve's KeyValues text (Steam's "libraryfolders.vdf"): quoted or bare tokens, backslash escapes,
// nested blocks in braces and `//` comments. Read from outside files, so nesting is limited and
// every fault is an error with its line, never a crash.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace vrto3d {

struct KeyValue {
  std::string key;
  // A leaf holds `text`; a block holds `children` (and `is_block`).
  std::string text;
  std::vector<KeyValue> children;
  bool is_block = false;

  // The first child named `name` (case-insensitive, as Steam reads its files), or null.
  const KeyValue* find(std::string_view name) const;
};

struct KeyValuesError {
  std::size_t line = 0;  // from 1
  std::string message;
};

// "line 3: unexpected end of text inside a block"
std::string to_string(const KeyValuesError& error);

inline constexpr std::size_t kKeyValuesDepthLimit = 32;

// The top-level pairs of `text`.
std::expected<std::vector<KeyValue>, KeyValuesError> parse_key_values(std::string_view text);

}  // namespace vrto3d
