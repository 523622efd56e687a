#pragma once

// The bridge's primitives: little-endian numbers, no padding, counted UTF-8 texts. The writer
// appends to a growable buffer that may live in native memory; the reader walks a byte span
// and fails, never reads past its end.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::native::wire {

struct DecodeError {
  enum class Kind {
    Truncated,       // the bytes end inside a value
    InvalidUtf8,     // a text that is not UTF-8
    NegativeCount,   // a text or list with a count below 0
    UnknownVariant,  // a union tag outside the listed range (empty message)
    OutOfRange,      // an enumeration index outside the listed range
    TrailingBytes,   // bytes left after the value
  };
  Kind kind = Kind::Truncated;
  std::string message;
  friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

template <class T>
using Decoded = std::expected<T, DecodeError>;

// Growable bytes written in place; a subclass owns the memory.
class Buffer {
 public:
  virtual ~Buffer() = default;

  void append(const void* bytes, std::size_t count);
  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

 protected:
  // Makes room for at least `capacity` bytes, keeping the first size() bytes; sets data_ and
  // capacity_.
  virtual void grow(std::size_t capacity) = 0;

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class VectorBuffer final : public Buffer {
 public:
  VectorBuffer() = default;
  VectorBuffer(const VectorBuffer&) = delete;
  VectorBuffer& operator=(const VectorBuffer&) = delete;

  std::vector<std::uint8_t> take();

 private:
  void grow(std::size_t capacity) override;
  std::vector<std::uint8_t> storage_;
};

class Writer {
 public:
  explicit Writer(Buffer& out) : out_(out) {}

  void boolean(bool value) { u8(value ? 1 : 0); }
  void u8(std::uint8_t value) { out_.append(&value, 1); }
  void u16(std::uint16_t value) { little_endian(value, 2); }
  void i16(std::int16_t value) { little_endian(static_cast<std::uint16_t>(value), 2); }
  void u32(std::uint32_t value) { little_endian(value, 4); }
  void i32(std::int32_t value) { little_endian(static_cast<std::uint32_t>(value), 4); }
  void u64(std::uint64_t value) { little_endian(value, 8); }
  // Narrowed to single precision.
  void f32(double value);
  void f64(double value);
  void string(std::string_view text);
  // The i32 count of a list; a count past its range fails the writer.
  void count(std::size_t count);

  // The first failure, if any; what was written after it is meaningless.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void little_endian(std::uint64_t value, int width);

  Buffer& out_;
  std::optional<std::string> failure_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Any byte but 0 reads as true.
  Decoded<bool> boolean();
  Decoded<std::uint8_t> u8();
  Decoded<std::uint16_t> u16();
  Decoded<std::int16_t> i16();
  Decoded<std::uint32_t> u32();
  Decoded<std::int32_t> i32();
  Decoded<std::uint64_t> u64();
  Decoded<double> f32();
  Decoded<double> f64();
  Decoded<std::string> string();
  // A list's count: not below 0, and not more items than bytes are left (no item is empty).
  Decoded<std::size_t> count();

  std::size_t remaining() const { return bytes_.size() - position_; }
  // Fails when bytes are left.
  Decoded<void> finish() const;

 private:
  Decoded<std::uint64_t> little_endian(int width);

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

bool is_utf8(std::string_view text);

}  // namespace tarn::native::wire
