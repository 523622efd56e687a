#pragma once

// The head's turn as relative pointer moves: each pose's rotation since the last one, about Y
// for x and about X for y, times the sensitivity in pixels per radian (against the turn unless
// inverted), cut toward zero; fractions are not carried over.

#include <optional>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "common_kvo/fusion.h"
#include "engine/engine.h"
#include "input_hooks/xtest_connection.h"

namespace orvale::ar_server_plugins {

struct MouseEventHandler {
  std::optional<glm::quat> last_rotation;
  std::optional<input_hooks::XTestConnection> pointer;  // none with use_hid_driver
  float sensitivity = 2000.0f;
  bool use_hid_driver = false;
  bool invert = false;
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

void mouse_server_event_system(engine::MessageReader<common_kvo::FusionEvent> events,
                               engine::ResMut<MouseEventHandler> handler);

}  // namespace orvale::ar_server_plugins
