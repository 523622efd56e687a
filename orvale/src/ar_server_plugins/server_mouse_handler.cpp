/*
 * Turns the change between consecutive head poses into relative pointer moves. build opens an
 * XTest connection unless use_hid_driver is set, and registers a MouseOutput that owns it; send
 * then compares each pose with the one before.
 */
#include "ar_server_plugins/server_mouse_handler.h"

#include <cmath>
#include <limits>

#include "ar_server_plugins/host_address.h"

namespace orvale::ar_server_plugins {
namespace {

// Cut toward zero, held within the 32-bit range.
int saturated_pixels(double amount) {
  // std::clamp lets NaN through, and converting NaN to int is undefined, so it counts as no move.
  if (std::isnan(amount)) return 0;
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(std::clamp(amount, lowest, highest)));
}

}  // namespace

std::pair<int, int> pointer_move(const glm::quat& last, const glm::quat& current, float sensitivity,
                                 bool invert) {
  // The turn is expressed in the last pose's own frame.
  const glm::quat d = glm::conjugate(last) * current;
  const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  glm::vec3 rotation{0.0f};
  // Axis times angle in radians; the threshold avoids dividing by zero. At sensitivity 2000, not
  // inverted, 0.0104 about Y gives -20.8, cut to x = -20.
  if (s >= 1e-8f) rotation = glm::vec3(d.x, d.y, d.z) / s * (2.0f * std::atan2(s, d.w));
  const double sign = invert ? 1.0 : -1.0;
  return {saturated_pixels(sign * double{sensitivity} * rotation.y),
          saturated_pixels(sign * double{sensitivity} * rotation.x)};
}

void MouseOutput::send(const common_kvo::fusion_event::UpdateImu& pose) {
  if (last_rotation_) {
    const auto [dx, dy] =
        pointer_move(*last_rotation_, pose.orientation, moves_.sensitivity, moves_.invert);
    // A failed move is dropped: the next pose moves from wherever the pointer is.
    if ((dx != 0 || dy != 0) && !moves_.use_hid_driver && pointer_)
      (void)pointer_->inject(input_hooks::PointerMoveBy{dx, dy});
  }
  // Stored even when nothing moved; the first pose only sets this starting point.
  last_rotation_ = pose.orientation;
}

void ServerMouseHandler::build(engine::App& app) const {
  std::optional<input_hooks::XTestConnection> pointer;
  if (!use_hid_driver) {
    auto opened = input_hooks::XTestConnection::open();
    if (!opened) {
      end_start(app, opened.error().message);
      return;
    }
    pointer.emplace(std::move(*opened));
  }
  app.world().resource_mut<PoseRelay>().add_output(std::make_unique<MouseOutput>(
      MouseMoves{.sensitivity = sensitivity, .use_hid_driver = use_hid_driver, .invert = invert},
      std::move(pointer)));
}

}  // namespace orvale::ar_server_plugins
