#pragma once

// The bytes of the head pose as the Monado driver and the websocket clients read them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace orvale::ar_server_plugins {

inline constexpr std::size_t kMonadoFrameSize = 376;
inline constexpr std::size_t kWebSocketPoseSize = 32;

using MonadoFrame = std::array<std::uint8_t, kMonadoFrameSize>;
using WebSocketPose = std::array<std::uint8_t, kWebSocketPoseSize>;

// "mndrmt3\0", zeros, at 104 the orientation x, y, z, w as little-endian floats, at 120 the
// position (zero without one), zeros to the end.
MonadoFrame monado_frame(const glm::quat& orientation, const std::optional<glm::vec3>& position);

// The orientation x, y, z, w, each as a little-endian double.
WebSocketPose websocket_pose(const glm::quat& orientation);

}  // namespace orvale::ar_server_plugins
