#pragma once

// What the tests look for in a program's output.

#include <cstddef>
#include <string_view>

namespace orvale::testing {

// How often `part` occurs in `text`, overlapping occurrences included.
inline std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

}  // namespace orvale::testing
