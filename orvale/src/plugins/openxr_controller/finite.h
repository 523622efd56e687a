#pragma once

// Poses from the runtime may hold NaN or infinity; such values are never written on.

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace orvale::plugins::openxr_controller {

inline bool is_finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool is_finite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
inline bool is_finite(const glm::mat4& m) {
  for (int column = 0; column < 4; ++column) {
    if (!is_finite(glm::vec3(m[column])) || !std::isfinite(m[column][3])) return false;
  }
  return true;
}

}  // namespace orvale::plugins::openxr_controller
