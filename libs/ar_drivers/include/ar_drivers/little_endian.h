#pragma once

// Little-endian numbers in device reports and packets. The caller checks that the bytes are
// there.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace ar_drivers {

// The bytes (at most 8) as one number, least significant first.
constexpr std::uint64_t little_endian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = value << 8 | bytes[i];
  return value;
}

// The integer or float of sizeof(T) bytes from `at`.
template <class T>
T little_endian_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint64_t raw = little_endian(bytes.subspan(at, sizeof(T)));
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(raw));
  } else {
    static_assert(std::is_integral_v<T>);
    return static_cast<T>(raw);
  }
}

// Writes `value` in the sizeof(T) bytes from `at`.
template <class T>
void put_little_endian_at(std::span<std::uint8_t> bytes, std::size_t at, T value) {
  static_assert(std::is_unsigned_v<T>);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace ar_drivers
