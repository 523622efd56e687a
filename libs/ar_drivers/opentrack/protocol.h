#pragma once

// The OpenTrack remote pose source's datagrams: the first 48 bytes of each, six little-endian
// doubles (x, y, z in centimetres, yaw, pitch, roll in degrees), become one Orientation event
// with a position. Bytes after the 48th are ignored.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ar_drivers/device_error.h"
#include "ar_drivers/glasses_event.h"

namespace ar_drivers::opentrack {

// The most a datagram is read at once.
inline constexpr std::size_t kDatagramBufferSize = 1024;

// The event of one datagram; an empty or short datagram, or one whose pose is not finite, is an
// error that names what was wrong.
DeviceResult<glasses_event::Orientation> decode_datagram(std::span<const std::uint8_t> datagram);

}  // namespace ar_drivers::opentrack
