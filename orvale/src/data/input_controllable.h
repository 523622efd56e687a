#pragma once

// An entity the keyboard and mouse move (the scene camera).

#include <glm/vec3.hpp>

namespace orvale::data {

struct InputControllableEntity {
  float damping = 0.1f;      // the share of the velocity lost per frame without input
  glm::vec3 velocity{0.0f};  // scene units per second
};

}  // namespace orvale::data
