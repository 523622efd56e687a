#pragma once

// The controllers' pointers and what a held trigger is doing to a panel.

#include <optional>
#include <utility>
#include <variant>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/entity.h"
#include "engine_scene/transform.h"

namespace orvale::plugins::openxr_controller {

struct XrControllerPointer {
  bool is_left = false;
};

// Dragging the panel with the controller.
struct TranslationMove {
  bool hand = false;  // the `is_left` of the pointer that started it
  engine::Entity display;
  glm::vec3 offset{0.0f};
  glm::vec3 start_pointer_position{0.0f};
  engine::Transform start_display_transform;
};

// Turning the panel with the wrist.
struct WristRotate {
  bool hand = false;
  engine::Entity display;
  glm::quat start_pointer_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat start_display_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 start_display_translation{0.0f};
  glm::quat extra_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Sliding the curvature knob along a handle's bar.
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
  std::optional<engine::Entity> pressed_display;
  bool trigger_down = false;
  std::optional<std::pair<double, double>> last_cursor_position;
  float last_scroll_time = 0.0f;
  bool controller_owns_cursor = false;
  bool left_button_held = false;
  bool grip_down = false;
  bool primary_down = false;
  bool secondary_down = false;
};

}  // namespace orvale::plugins::openxr_controller
