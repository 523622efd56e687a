// Any datagram goes through the decoder: it never crashes, a datagram shorter than a packet is
// refused, an event is finite with a unit orientation, and bytes after the packet change nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ar_driver_utils/opentrack.h"
#include "opentrack/protocol.h"

using namespace ar_drivers::opentrack;
using ar_driver_utils::kOpenTrackPacketSize;

namespace {

bool finite(const ar_drivers::Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite_unit(const ar_drivers::Quat& q) {
  const float norm = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  return std::isfinite(norm) && std::fabs(norm - 1.0f) < 1e-4f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> datagram(data, size);
  const auto event = decode_datagram(datagram);
  if (size < kOpenTrackPacketSize) {
    if (event) std::abort();
    return 0;
  }
  if (event &&
      (!event->position || !finite(*event->position) || !finite_unit(event->orientation))) {
    std::abort();
  }
  if (decode_datagram(datagram.first(kOpenTrackPacketSize)) != event) std::abort();
  return 0;
}
