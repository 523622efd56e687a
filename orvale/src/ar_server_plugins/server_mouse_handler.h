#pragma once

// The head's turn as relative pointer moves: each pose's rotation since the last one, about Y
// for x and about X for y, times the sensitivity in pixels per radian (against the turn unless
// inverted), cut toward zero; fractions are not carried over.

#include <optional>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "ar_server_plugins/pose_relay.h"
#include "engine/engine.h"
#include "input_hooks/xtest_connection.h"

namespace orvale::ar_server_plugins {

struct MouseMoves {
  float sensitivity = 2000.0f;
  bool use_hid_driver = false;
  bool invert = false;
};

class MouseOutput : public PoseOutput {
 public:
  MouseOutput(MouseMoves moves, std::optional<input_hooks::XTestConnection> pointer)
      : moves_(moves), pointer_(std::move(pointer)) {}
  void send(const common_kvo::fusion_event::UpdateImu& pose) override;

 private:
  MouseMoves moves_;
  std::optional<input_hooks::XTestConnection> pointer_;  // none with use_hid_driver
  std::optional<glm::quat> last_rotation_;
};

struct ServerMouseHandler {
  float sensitivity = 2000.0f;
  bool invert = false;
  bool use_hid_driver = false;

  // Ends the start when the pointer cannot be opened.
  void build(engine::App& app) const;
};

// The pixels (x, y) for the turn from `last` to `current`.
std::pair<int, int> pointer_move(const glm::quat& last, const glm::quat& current, float sensitivity,
                                 bool invert);

}  // namespace orvale::ar_server_plugins
