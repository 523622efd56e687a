#pragma once

// What the tests look for in a program's output.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace orvale::testing {

// How often `part` occurs in `text`, overlapping occurrences included.
inline std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

// Whether every part is in `text`, each after the one before.
inline ::testing::AssertionResult in_order(const std::string& text,
                                           const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "no " << part << " after offset " << at << " in\n"
                                           << text;
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvale::testing
