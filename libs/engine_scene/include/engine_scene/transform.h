#pragma once

// Transforms. `Transform` is an entity's place relative to its parent (or the world when it has
// none); `GlobalTransform` is its place in the world, computed from the hierarchy in PostUpdate
// (set TransformPropagate). An entity with a Transform gets its GlobalTransform there.
// Convention: right-handed, y up, an entity looks along its local −Z axis.

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/schedule.h"

namespace engine {

class App;

// The rotation whose −Z axis points along `direction` and whose Y axis lies in the plane of
// `direction` and `up`. A zero (or not finite) direction counts as (0, 0, −1) and such an up as
// (0, 1, 0); an up along the direction is replaced by a direction at right angles to it.
glm::quat look_rotation(glm::vec3 direction, glm::vec3 up);

struct Transform {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w first: the identity
  glm::vec3 scale{1.0f};

  static Transform from_xyz(float x, float y, float z) { return from_translation({x, y, z}); }
  static Transform from_translation(glm::vec3 translation) { return Transform{translation}; }
  static Transform from_rotation(glm::quat rotation) { return Transform{glm::vec3(0), rotation}; }
  static Transform from_scale(glm::vec3 scale) {
    return Transform{glm::vec3(0), glm::quat(1, 0, 0, 0), scale};
  }

  // The local axes, turned by the rotation.
  glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, -1); }
  glm::vec3 back() const { return -forward(); }

  void look_to(glm::vec3 direction, glm::vec3 up) { rotation = look_rotation(direction, up); }
  void look_at(glm::vec3 target, glm::vec3 up) { look_to(target - translation, up); }
  Transform looking_at(glm::vec3 target, glm::vec3 up) const {
    Transform turned = *this;
    turned.look_at(target, up);
    return turned;
  }

  // Turns about the parent's axes through the origin / through `point`.
  void rotate(glm::quat turn) { rotation = turn * rotation; }
  void rotate_around(glm::vec3 point, glm::quat turn) {
    translation = point + turn * (translation - point);
    rotate(turn);
  }

  // Scale, then rotation, then translation.
  glm::mat4 compute_matrix() const {
    glm::mat4 matrix = glm::mat4_cast(rotation);
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = glm::vec4(translation, 1.0f);
    return matrix;
  }
  glm::vec3 transform_point(glm::vec3 point) const {
    return translation + rotation * (scale * point);
  }

  friend bool operator==(const Transform&, const Transform&) = default;
};

class GlobalTransform {
 public:
  GlobalTransform() = default;
  explicit GlobalTransform(const glm::mat4& matrix) : matrix_(matrix) {}
  explicit GlobalTransform(const Transform& transform) : matrix_(transform.compute_matrix()) {}

  const glm::mat4& matrix() const { return matrix_; }
  glm::vec3 translation() const { return glm::vec3(matrix_[3]); }
  // Scale, rotation and translation (exact for transforms without shear).
  Transform to_transform() const;
  glm::quat rotation() const { return to_transform().rotation; }

  glm::vec3 transform_point(glm::vec3 point) const {
    return glm::vec3(matrix_ * glm::vec4(point, 1.0f));
  }
  // Rotation and scale only.
  glm::vec3 transform_vector(glm::vec3 vector) const {
    return glm::vec3(matrix_ * glm::vec4(vector, 0.0f));
  }
  // Unit directions of the local axes in the world.
  glm::vec3 right() const { return glm::normalize(glm::vec3(matrix_[0])); }
  glm::vec3 up() const { return glm::normalize(glm::vec3(matrix_[1])); }
  glm::vec3 back() const { return glm::normalize(glm::vec3(matrix_[2])); }
  glm::vec3 forward() const { return -back(); }

  // The world place of a child with this local transform.
  GlobalTransform mul_transform(const Transform& local) const {
    return GlobalTransform(matrix_ * local.compute_matrix());
  }

  friend bool operator==(const GlobalTransform&, const GlobalTransform&) = default;

 private:
  glm::mat4 matrix_{1.0f};
};

inline constexpr SystemSet TransformPropagate{"TransformPropagate"};

// What propagate_transforms saw of one entity when it last computed its GlobalTransform. Each
// computation gets a new stamp; a child remembers its parent's.
struct TransformSeen {
  Entity entity;  // a default one: nothing seen at this index
  Entity parent;  // a default one: a root
  std::uint64_t stamp = 0;
  std::uint64_t parent_stamp = 0;
  Transform local;
  glm::mat4 global{1.0f};
};

// What propagate_transforms keeps from one frame to the next, so a frame allocates nothing.
struct TransformWork {
  struct Pending {
    Entity entity;
    const GlobalTransform* global;
    std::uint64_t stamp;
  };
  std::vector<Entity> missing;
  std::vector<Pending> pending;
  std::vector<TransformSeen> seen;  // by entity index
  std::uint64_t last_stamp = 0;
};

// Gives every entity with a Transform its GlobalTransform, roots first, then their descendants.
// An entity's GlobalTransform is computed again only when something it depends on differs from
// what was seen last time: its Transform (compared bit for bit), its parent, the parent's
// GlobalTransform (computed again since), or the GlobalTransform itself (written by someone
// else). Values are compared, so no writer of a Transform has to mark it changed.
void propagate_transforms(World& world, Local<TransformWork> work);

struct TransformPlugin {
  void build(App& app) const;
};

}  // namespace engine
