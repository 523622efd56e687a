#pragma once

// The CBOR subset of weightpack metadata: unsigned integers, text, arrays and maps of definite
// length, integers in their shortest form.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hand_detection::cbor {

enum class Major : std::uint8_t { Unsigned = 0, Text = 3, Array = 4, Map = 5 };

void write_head(std::vector<std::byte>& out, Major major, std::uint64_t value);
void write_text(std::vector<std::byte>& out, std::string_view text);

// Reads items from a byte span; every length is checked against the bytes left.
class Reader {
 public:
  explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

  std::expected<std::uint64_t, std::string> unsigned_integer();
  std::expected<std::string, std::string> text();
  // Element count of an array; at most the bytes left (each element takes one byte or more).
  std::expected<std::size_t, std::string> array();
  // Entry count of a map; at most half the bytes left.
  std::expected<std::size_t, std::string> map();

  std::size_t position() const { return position_; }
  bool at_end() const { return position_ == bytes_.size(); }

 private:
  std::expected<std::uint64_t, std::string> head(Major expected);

  std::span<const std::byte> bytes_;
  std::size_t position_ = 0;
};

}  // namespace hand_detection::cbor
