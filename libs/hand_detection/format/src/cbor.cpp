/*
 * Encodes and decodes the items that weightpack metadata is built from. Both directions turn on a
 * head: three bits of major type, then five bits that hold a small value or tell how many
 * big-endian bytes carry it. The reader's public calls all go through head(), which moves the
 * position only when it succeeds. array() and map() return just a count, so the caller must read
 * the elements, or the keys and values, itself.
 */
#include "cbor.h"

#include <fmt/format.h>

namespace hand_detection::cbor {
namespace {

constexpr const char* major_name(Major major) {
  switch (major) {
    case Major::Unsigned:
      return "unsigned integer";
    case Major::Text:
      return "text";
    case Major::Array:
      return "array";
    case Major::Map:
      return "map";
  }
  return "item";
}

}  // namespace

// Picks the shortest form that holds the value. A text length of 300 becomes 0x79 0x01 0x2c: 3 <<
// 5 is 0x60, and 25 announces two length bytes.
void write_head(std::vector<std::byte>& out, Major major, std::uint64_t value) {
  const auto type = static_cast<std::uint8_t>(static_cast<std::uint8_t>(major) << 5);
  auto put = [&](std::uint8_t additional, int bytes) {
    out.push_back(std::byte(type | additional));
    for (int i = bytes - 1; i >= 0; --i)
      out.push_back(std::byte((value >> (8 * i)) & 0xff));
  };
  if (value < 24) {
    put(static_cast<std::uint8_t>(value), 0);
  } else if (value <= 0xff) {
    put(24, 1);
  } else if (value <= 0xffff) {
    put(25, 2);
  } else if (value <= 0xffffffff) {
    put(26, 4);
  } else {
    put(27, 8);
  }
}

void write_text(std::vector<std::byte>& out, std::string_view text) {
  write_head(out, Major::Text, text.size());
  for (char c : text)
    out.push_back(std::byte(static_cast<unsigned char>(c)));
}

std::expected<std::uint64_t, std::string> Reader::head(Major expected) {
  if (at_end()) return std::unexpected(fmt::format("cut short at byte {}", position_));
  const auto initial = static_cast<std::uint8_t>(bytes_[position_]);
  const auto major = static_cast<Major>(initial >> 5);
  const std::uint8_t additional = initial & 0x1f;
  if (major != expected)
    return std::unexpected(fmt::format("expected {} at byte {}", major_name(expected), position_));
  if (additional < 24) {
    ++position_;
    return additional;
  }
  // CBOR reserves 28 to 30, and 31 marks an indefinite length, so none of them gives a value to
  // return.
  if (additional > 27)
    return std::unexpected(fmt::format("unsupported length encoding at byte {}", position_));
  const std::size_t bytes = std::size_t{1} << (additional - 24);
  // at_end() was false above, so at least one byte is left and the subtraction cannot wrap.
  if (bytes_.size() - position_ - 1 < bytes)
    return std::unexpected(fmt::format("cut short at byte {}", position_));
  std::uint64_t value = 0;
  for (std::size_t i = 1; i <= bytes; ++i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes_[position_ + i]);
  position_ += 1 + bytes;
  return value;
}

std::expected<std::uint64_t, std::string> Reader::unsigned_integer() {
  return head(Major::Unsigned);
}

std::expected<std::string, std::string> Reader::text() {
  const std::size_t at = position_;
  auto length = head(Major::Text);
  if (!length) return std::unexpected(length.error());
  // Adding a 64-bit length to the position could wrap, so the length is compared with the bytes
  // left.
  if (*length > bytes_.size() - position_)
    return std::unexpected(fmt::format("text at byte {} runs past the metadata", at));
  std::string out(reinterpret_cast<const char*>(bytes_.data() + position_), *length);
  position_ += *length;
  return out;
}

std::expected<std::size_t, std::string> Reader::array() {
  const std::size_t at = position_;
  auto count = head(Major::Array);
  if (!count) return std::unexpected(count.error());
  if (*count > bytes_.size() - position_)
    return std::unexpected(fmt::format("array at byte {} runs past the metadata", at));
  return static_cast<std::size_t>(*count);
}

std::expected<std::size_t, std::string> Reader::map() {
  const std::size_t at = position_;
  auto count = head(Major::Map);
  if (!count) return std::unexpected(count.error());
  // Halving the bytes left avoids doubling a count that could overflow; with 7 bytes left, at most
  // 3 entries pass.
  if (*count > (bytes_.size() - position_) / 2)
    return std::unexpected(fmt::format("map at byte {} runs past the metadata", at));
  return static_cast<std::size_t>(*count);
}

}  // namespace hand_detection::cbor
