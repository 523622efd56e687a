#pragma once

// A 64-bit FNV-1a hash over the bytes of plain values: what a frame draws, as one number.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace engine_window {

class Signature {
 public:
  template <class T>
  requires std::is_trivially_copyable_v<T>
  void add(const T& value) { add_bytes(std::as_bytes(std::span(&value, 1))); }
  void add(const void* pointer) { add(reinterpret_cast<std::uintptr_t>(pointer)); }
  void add_bytes(std::span<const std::byte> bytes) {
    for (std::byte byte : bytes) {
      hash_ ^= static_cast<std::uint64_t>(byte);
      hash_ *= 0x100000001b3ull;
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace engine_window
