#pragma once

// What the controllers are doing to the desktop and the panels, kept from frame to frame.

#include <optional>
#include <utility>
#include <variant>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_scene/transform.h"

namespace orvale::plugins::openxr_controller {

// A panel dragged with the controller.
struct TranslationMove {
  bool hand = false;  // the `is_left` of the pointer that started it
  engine::Entity display;
  glm::vec3 offset{0.0f};
  glm::vec3 start_pointer_position{0.0f};
  engine::Transform start_display_transform;
};
// A panel turned with the wrist.
struct WristRotate {
  bool hand = false;
  engine::Entity display;
  glm::quat start_pointer_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat start_display_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 start_display_translation{0.0f};
  glm::quat extra_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// A panel bent by sliding along its handle's bar.
struct CurvatureSlide {
  bool hand = false;
  engine::Entity display;
  engine::Entity handle;
  float track_center = 0.115f;
  float track_length = 0.24f;
};
using ActiveHandleAction = std::variant<TranslationMove, WristRotate, CurvatureSlide>;

struct XrControllerInteractionState {
  std::optional<ActiveHandleAction> active_handle_action;
  std::optional<glm::vec3> last_ray_direction;
  std::optional<glm::vec3> last_ray_origin;
  std::optional<engine::Entity> pressed_display;  // where the trigger last went down on a panel
  bool trigger_down = false;
  std::optional<std::pair<double, double>> last_cursor_position;  // screen pixels
  float last_scroll_time = 0.0f;                                  // elapsed seconds
  bool controller_owns_cursor = false;
  bool left_button_held = false;
  bool grip_down = false;
  bool primary_down = false;
  bool secondary_down = false;
};

}  // namespace orvale::plugins::openxr_controller
