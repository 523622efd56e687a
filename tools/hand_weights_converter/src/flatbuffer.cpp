/*
 * Walks the tables of a flatbuffer in place, checking positions against the buffer's size and
 * returning an error where one falls outside. root() and at() make a table from a position and
 * validate its vtable; field_position() looks a field up there, and follow() turns the offset
 * stored at the field into a position for table(), vector() and string(). A field the writer left
 * out is not an error.
 */
#include "flatbuffer.h"

namespace hand_weights {
namespace {

// Uses memcpy because a position need not be aligned for T. Callers check first that the bytes
// exist, and the host has to be little-endian like the format.
template <typename T>
T load(std::span<const std::byte> buffer, std::size_t position) {
  T value;
  std::memcpy(&value, buffer.data() + position, sizeof(T));
  return value;
}

}  // namespace

std::expected<FlatTable, std::string> FlatTable::root(std::span<const std::byte> buffer) {
  if (buffer.size() < 8) return std::unexpected("flatbuffer shorter than its header");
  return at(buffer, load<std::uint32_t>(buffer, 0));
}

std::expected<FlatTable, std::string> FlatTable::at(std::span<const std::byte> buffer,
                                                    std::size_t position) {
  if (position > buffer.size() || buffer.size() - position < 4) {
    return std::unexpected(out_of_range());
  }
  // The offset is signed and counts back from the table: at position 32, 12 leads to a vtable at
  // 20 and -12 to one at 44. 64-bit arithmetic keeps a result below zero visible to the check.
  const auto to_vtable = static_cast<std::int64_t>(load<std::int32_t>(buffer, position));
  const std::int64_t vtable = static_cast<std::int64_t>(position) - to_vtable;
  if (vtable < 0 || static_cast<std::uint64_t>(vtable) + 4 > buffer.size()) {
    return std::unexpected(out_of_range());
  }
  // The size includes the vtable's own two 16-bit header words, hence at least 4.
  const std::size_t size = load<std::uint16_t>(buffer, static_cast<std::size_t>(vtable));
  if (size < 4 || static_cast<std::uint64_t>(vtable) + size > buffer.size()) {
    return std::unexpected(out_of_range());
  }
  return FlatTable(buffer, position, static_cast<std::size_t>(vtable), size);
}

std::optional<std::size_t> FlatTable::field_position(int field) const {
  // Entries take two bytes each after the 4-byte header, so field 3 is at 10. A vtable of size 10
  // ends before it and the field counts as absent, as it does with a stored offset of 0.
  const std::size_t entry = 4 + 2 * static_cast<std::size_t>(field);
  if (entry + 2 > vtable_size_) return std::nullopt;
  const std::uint16_t offset = load<std::uint16_t>(buffer_, vtable_ + entry);
  if (offset == 0) return std::nullopt;
  return position_ + offset;
}

std::expected<std::size_t, std::string> FlatTable::follow(std::size_t position) const {
  if (!fits(position, 4)) return std::unexpected(out_of_range());
  // Offsets count from the place where they are stored. A target equal to the buffer's size passes
  // here; at() and vector() refuse it because they need four bytes there.
  const std::size_t target = position + load<std::uint32_t>(buffer_, position);
  if (target > buffer_.size()) return std::unexpected(out_of_range());
  return target;
}

std::expected<std::optional<FlatTable>, std::string> FlatTable::table(int field) const {
  const std::optional<std::size_t> at_field = field_position(field);
  if (!at_field) return std::nullopt;
  auto target = follow(*at_field);
  if (!target) return std::unexpected(target.error());
  auto sub = at(buffer_, *target);
  if (!sub) return std::unexpected(sub.error());
  return *sub;
}

std::expected<FlatTable::Vector, std::string> FlatTable::vector(int field,
                                                                std::size_t element_size) const {
  const std::optional<std::size_t> at_field = field_position(field);
  if (!at_field) return Vector{};
  auto target = follow(*at_field);
  if (!target) return std::unexpected(target.error());
  if (!fits(*target, 4)) return std::unexpected(out_of_range());
  const std::size_t count = load<std::uint32_t>(buffer_, *target);
  // With 3 elements of 4 bytes and a target of 100, the elements start at 104 and 12 bytes have to
  // fit.
  if (!fits(*target + 4, count * element_size)) return std::unexpected(out_of_range());
  return Vector{count, *target + 4};
}

std::expected<FlatTable, std::string> FlatTable::table_at(const Vector& tables,
                                                          std::size_t i) const {
  // The caller keeps i below the vector's count; here the position is checked against the buffer's
  // bounds.
  auto target = follow(tables.start + 4 * i);
  if (!target) return std::unexpected(target.error());
  return at(buffer_, *target);
}

std::expected<std::string_view, std::string> FlatTable::string(int field) const {
  auto v = vector(field, 1);
  if (!v) return std::unexpected(v.error());
  const auto b = bytes(*v, 1);
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace hand_weights
