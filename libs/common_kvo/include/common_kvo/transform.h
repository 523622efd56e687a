#pragma once

// Position, orientation and scale of a panel or an asset in the scene. A member missing from
// stored text takes its identity value; the rotation is kept as written, not normalised.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "common_kvo/glm_json.h"
#include "json/json.h"

namespace common_kvo {

struct Transform {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1, 0, 0, 0};  // w, x, y, z: the identity
  glm::vec3 scale{1.0f};
  friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace common_kvo

template <>
struct json::Describe<common_kvo::Transform> {
  using T = common_kvo::Transform;
  static constexpr std::string_view name = "Transform";
  static constexpr auto fields =
      std::tuple{json::field("translation", &T::translation, [] { return glm::vec3(0.0f); }),
                 json::field("rotation", &T::rotation, [] { return glm::quat(1, 0, 0, 0); }),
                 json::field("scale", &T::scale, [] { return glm::vec3(1.0f); })};
};
