#pragma once

// Reading a FlatBuffers file in place: tables through their vtables, vectors, strings and
// scalars, every offset checked against the buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hand_weights {

class FlatTable {
 public:
  // The root table of a buffer.
  static std::expected<FlatTable, std::string> root(std::span<const std::byte> buffer);

  // A scalar field, or `fallback` when the field is absent.
  template <typename T>
  std::expected<T, std::string> scalar(int field, T fallback) const {
    const std::optional<std::size_t> at = field_position(field);
    if (!at) return fallback;
    if (!fits(*at, sizeof(T))) return std::unexpected(out_of_range());
    T value;
    std::memcpy(&value, buffer_.data() + *at, sizeof(T));
    return value;
  }

  // A sub-table; nullopt when absent.
  std::expected<std::optional<FlatTable>, std::string> table(int field) const;

  // A vector field: its element count and the position of its first element (count 0 when the
  // field is absent).
  struct Vector {
    std::size_t count = 0;
    std::size_t start = 0;
  };
  std::expected<Vector, std::string> vector(int field, std::size_t element_size) const;

  std::expected<FlatTable, std::string> table_at(const Vector& tables, std::size_t i) const;
  std::span<const std::byte> bytes(const Vector& v, std::size_t element_size) const {
    return buffer_.subspan(v.start, v.count * element_size);
  }
  std::expected<std::string_view, std::string> string(int field) const;

 private:
  FlatTable(std::span<const std::byte> buffer, std::size_t position, std::size_t vtable,
            std::size_t vtable_size)
      : buffer_(buffer), position_(position), vtable_(vtable), vtable_size_(vtable_size) {}
  static std::expected<FlatTable, std::string> at(std::span<const std::byte> buffer,
                                                  std::size_t position);
  std::optional<std::size_t> field_position(int field) const;
  std::expected<std::size_t, std::string> follow(std::size_t position) const;
  bool fits(std::size_t position, std::size_t size) const {
    return position <= buffer_.size() && size <= buffer_.size() - position;
  }
  static std::string out_of_range() { return "flatbuffer offset outside the file"; }

  std::span<const std::byte> buffer_;
  std::size_t position_ = 0;
  std::size_t vtable_ = 0;
  std::size_t vtable_size_ = 0;
};

}  // namespace hand_weights
