#include "native_wire/bytes.h"

#include <bit>
#include <cstring>
#include <limits>

namespace tarn::native::wire {
namespace {

constexpr std::size_t kMaxCount = std::numeric_limits<std::int32_t>::max();

DecodeError truncated(std::size_t wanted, std::size_t left) {
  return {DecodeError::Kind::Truncated, "the reply ends early: " + std::to_string(wanted) +
                                            " bytes wanted, " + std::to_string(left) + " left"};
}

// The length of the UTF-8 sequence that starts with `lead`, 0 for a byte that starts none.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// GCC 12's std::expected has no transform.
template <class F>
auto map(Decoded<std::uint64_t> raw, F convert) -> Decoded<decltype(convert(std::uint64_t{}))> {
  if (!raw) return std::unexpected(std::move(raw.error()));
  return convert(*raw);
}

}  // namespace

void Buffer::append(const void* bytes, std::size_t count) {
  if (count == 0) return;
  if (size_ + count > capacity_) grow(std::max(size_ + count, capacity_ * 2));
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
}

std::vector<std::uint8_t> VectorBuffer::take() {
  storage_.resize(size_);
  std::vector<std::uint8_t> bytes = std::move(storage_);
  storage_ = {};
  data_ = nullptr;
  size_ = capacity_ = 0;
  return bytes;
}

void VectorBuffer::grow(std::size_t capacity) {
  storage_.resize(capacity);
  data_ = storage_.data();
  capacity_ = capacity;
}

void Writer::little_endian(std::uint64_t value, int width) {
  std::uint8_t bytes[8];
  for (int i = 0; i < width; ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  out_.append(bytes, static_cast<std::size_t>(width));
}

void Writer::f32(double value) {
  little_endian(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
}

void Writer::f64(double value) {
  little_endian(std::bit_cast<std::uint64_t>(value), 8);
}

void Writer::count(std::size_t count) {
  if (count > kMaxCount && !failure_) {
    failure_ = "a list or text of " + std::to_string(count) + " items cannot be sent";
  }
  i32(static_cast<std::int32_t>(std::min(count, kMaxCount)));
}

void Writer::string(std::string_view text) {
  count(text.size());
  out_.append(text.data(), text.size());
}

Decoded<std::uint64_t> Reader::little_endian(int width) {
  const auto wanted = static_cast<std::size_t>(width);
  if (remaining() < wanted) return std::unexpected(truncated(wanted, remaining()));
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    value |= static_cast<std::uint64_t>(bytes_[position_ + static_cast<std::size_t>(i)]) << (8 * i);
  }
  position_ += wanted;
  return value;
}

Decoded<bool> Reader::boolean() {
  return map(little_endian(1), [](std::uint64_t v) { return v != 0; });
}
Decoded<std::uint8_t> Reader::u8() {
  return map(little_endian(1), [](std::uint64_t v) { return static_cast<std::uint8_t>(v); });
}
Decoded<std::uint16_t> Reader::u16() {
  return map(little_endian(2), [](std::uint64_t v) { return static_cast<std::uint16_t>(v); });
}
Decoded<std::int16_t> Reader::i16() {
  return map(little_endian(2), [](std::uint64_t v) { return static_cast<std::int16_t>(v); });
}
Decoded<std::uint32_t> Reader::u32() {
  return map(little_endian(4), [](std::uint64_t v) { return static_cast<std::uint32_t>(v); });
}
Decoded<std::int32_t> Reader::i32() {
  return map(little_endian(4), [](std::uint64_t v) { return static_cast<std::int32_t>(v); });
}
Decoded<std::uint64_t> Reader::u64() {
  return little_endian(8);
}
Decoded<double> Reader::f32() {
  return map(little_endian(4), [](std::uint64_t v) {
    return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(v)));
  });
}
Decoded<double> Reader::f64() {
  return map(little_endian(8), [](std::uint64_t v) { return std::bit_cast<double>(v); });
}

Decoded<std::size_t> Reader::count() {
  auto value = i32();
  if (!value) return std::unexpected(value.error());
  if (*value < 0) {
    return std::unexpected(DecodeError{DecodeError::Kind::NegativeCount,
                                       "a count of " + std::to_string(*value) + " was read"});
  }
  const auto count = static_cast<std::size_t>(*value);
  if (count > remaining()) return std::unexpected(truncated(count, remaining()));
  return count;
}

Decoded<std::string> Reader::string() {
  auto length = count();
  if (!length) return std::unexpected(length.error());
  std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), *length);
  if (!is_utf8(text)) {
    return std::unexpected(
        DecodeError{DecodeError::Kind::InvalidUtf8,
                    "a text of " + std::to_string(*length) + " bytes is not valid UTF-8"});
  }
  position_ += *length;
  return text;
}

Decoded<void> Reader::finish() const {
  if (remaining() == 0) return {};
  return std::unexpected(DecodeError{DecodeError::Kind::TrailingBytes,
                                     std::to_string(remaining()) + " bytes follow the value"});
}

bool is_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const int length = sequence_length(bytes[i]);
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return false;
    // The second byte carries the limits that rule out overlong forms, surrogates and values
    // past U+10FFFF.
    if (length > 1) {
      const unsigned char second = bytes[i + 1];
      unsigned char low = 0x80;
      unsigned char high = 0xbf;
      if (bytes[i] == 0xe0) low = 0xa0;
      if (bytes[i] == 0xed) high = 0x9f;
      if (bytes[i] == 0xf0) low = 0x90;
      if (bytes[i] == 0xf4) high = 0x8f;
      if (second < low || second > high) return false;
      for (int k = 2; k < length; ++k) {
        if ((bytes[i + static_cast<std::size_t>(k)] & 0xc0) != 0x80) return false;
      }
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

}  // namespace tarn::native::wire
