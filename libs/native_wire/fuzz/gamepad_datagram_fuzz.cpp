#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "native_wire/devices.h"

// Any datagram of the remote game pad decodes without a crash: under 12 bytes to none, else to
// the pad's fields read from its first 12 bytes, little-endian, whatever follows them.

namespace {

std::uint16_t at(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto decoded = tarn::native::GamepadRemoteData::decode(std::span(data, size));
  if (size < 12) {
    if (decoded) std::abort();
    return 0;
  }
  if (!decoded) std::abort();
  const tarn::native::VigemXboxGamepadState expected{at(data, 0),
                                                     data[2],
                                                     data[3],
                                                     static_cast<std::int16_t>(at(data, 4)),
                                                     static_cast<std::int16_t>(at(data, 6)),
                                                     static_cast<std::int16_t>(at(data, 8)),
                                                     static_cast<std::int16_t>(at(data, 10))};
  if (decoded->to_gamepad_state() != expected) std::abort();
  return 0;
}
