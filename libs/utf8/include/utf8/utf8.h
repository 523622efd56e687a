#pragma once

// UTF-8 as the system checks, decodes, repairs and writes it. Only well-formed sequences are
// valid: no overlong forms, surrogates or values above U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// One step through UTF-8 text: the code point at a position, or what makes it invalid.
struct Step {
  char32_t code = 0;
  // Bytes taken: the sequence, or for an invalid one the longest beginning of a valid sequence
  // (at least one byte).
  std::size_t length = 0;
  bool valid = false;
  bool truncated = false;  // the text ends inside the sequence
};

// The step at `at`, which is inside `text`.
Step step_at(std::string_view text, std::size_t at);

bool is_valid(std::string_view text);

// The text with each invalid sequence (as a step takes it) replaced by one U+FFFD.
std::string lossy(std::string_view bytes);

// `code`, a Unicode scalar value, encoded.
void append(std::string& out, char32_t code);

// The bytes in double quotes as fmt's "{:?}" writes them: \" \\ \n \r \t, other characters that
// are not printable as \xNN, \uNNNN or \UNNNNNNNN, each byte of an invalid sequence as \xNN.
// Written here because the fmt copy that some programs bind to garbles invalid bytes.
std::string debug_quoted(std::string_view bytes);

}  // namespace utf8
