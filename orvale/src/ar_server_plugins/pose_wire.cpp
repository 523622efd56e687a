/*
 * Lays out the head pose as fixed-size byte arrays, by copying native numbers to fixed offsets.
 * Arrays start zeroed, so bytes not written stay zero.
 */
#include "ar_server_plugins/pose_wire.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace orvale::ar_server_plugins {
namespace {

// put copies the bytes as they lie in memory; a big-endian machine would send each number
// reversed.
static_assert(std::endian::native == std::endian::little, "the wire is little-endian");

// The explicit length keeps the final zero byte, which a view made from the bare literal would
// drop.
constexpr std::string_view kMonadoHeader{"mndrmt3\0", 8};
constexpr std::size_t kMonadoOrientationAt = 104;
constexpr std::size_t kMonadoPositionAt = 120;

template <class T, std::size_t N>
void put(std::array<std::uint8_t, N>& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

}  // namespace

MonadoFrame monado_frame(const glm::quat& orientation, const std::optional<glm::vec3>& position) {
  MonadoFrame frame{};
  std::memcpy(frame.data(), kMonadoHeader.data(), kMonadoHeader.size());
  const float quaternion[] = {orientation.x, orientation.y, orientation.z, orientation.w};
  // The four floats take bytes 104 to 119, right up to the position at 120.
  for (std::size_t i = 0; i < 4; ++i)
    put(frame, kMonadoOrientationAt + 4 * i, quaternion[i]);
  if (position) {
    for (std::size_t i = 0; i < 3; ++i)
      put(frame, kMonadoPositionAt + 4 * i, (*position)[static_cast<glm::length_t>(i)]);
  }
  return frame;
}

// Floats are widened to doubles at offsets 0, 8, 16 and 24, filling the 32 bytes.
WebSocketPose websocket_pose(const glm::quat& orientation) {
  WebSocketPose payload{};
  const double quaternion[] = {orientation.x, orientation.y, orientation.z, orientation.w};
  for (std::size_t i = 0; i < 4; ++i)
    put(payload, 8 * i, quaternion[i]);
  return payload;
}

}  // namespace orvale::ar_server_plugins
