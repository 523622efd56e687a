#pragma once

// Random values that JSON must carry unchanged: finite numbers from every exponent range and
// short texts made of the awkward pieces (quotes, backslashes, control characters, multi-byte
// UTF-8).

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

namespace json::testing {

template <std::floating_point F>
F finite(std::mt19937_64& rng) {
  using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
  F value;
  do {
    const auto bits = static_cast<Bits>(rng());
    std::memcpy(&value, &bits, sizeof value);
  } while (!std::isfinite(value));
  return value;
}

// Fewer than `max_pieces` pieces.
inline std::string awkward_text(std::mt19937_64& rng, std::size_t max_pieces = 8) {
  // clang-format off
  static const char* const pieces[] = {
      "a", "Z", " ", "\"", "\\", "/", "\n", "\t", "\b", "\f", "\r", "\x1b", "\x01", "\x7f",
      "\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80", "\xe2\x84\xaa"};
  // clang-format on
  std::string text;
  for (std::size_t i = 0, n = rng() % max_pieces; i < n; ++i)
    text += pieces[rng() % std::size(pieces)];
  return text;
}

}  // namespace json::testing
