#pragma once

// Cameras: an entity with `Camera`, `Projection` and a transform (plus `Camera3d` for the scene's
// 3-D cameras) looks along its −Z axis. In PostUpdate (set CameraUpdate) each camera takes the
// size of its target (a window or an image) and its projection the target's aspect ratio.
// Projections are right-handed with reversed depth 0..w and an infinite far plane: depth is 1
// on the near plane and falls towards 0 with distance (as the XR projection makes it).

#include <concepts>
#include <memory>
#include <numbers>
#include <optional>
#include <variant>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/query.h"
#include "engine_scene/assets.h"
#include "engine_scene/color.h"
#include "engine_scene/image.h"
#include "engine_scene/ray.h"
#include "engine_scene/transform.h"
#include "engine_scene/window.h"

namespace engine {

struct PerspectiveProjection {
  float fov = std::numbers::pi_v<float> / 4;  // vertical, in radians
  float aspect_ratio = 1.0f;
  float near = 0.1f;  // the far plane is at infinity

  glm::mat4 clip_from_view() const;
};

// A projection its owner computes (the XR camera takes the runtime's view angles).
class CustomProjection {
 public:
  virtual ~CustomProjection() = default;
  virtual glm::mat4 clip_from_view() const = 0;
  // The target's logical size, when it is known or changed.
  virtual void update(float width, float height) = 0;
  // A copy of its own: two cameras never share one projection object.
  virtual std::unique_ptr<CustomProjection> clone() const = 0;
};

// A perspective projection or a custom one, owned: copying the projection copies the custom
// object too.
class Projection {
 public:
  Projection() = default;
  Projection(PerspectiveProjection perspective) : kind_(perspective) {}
  template <std::derived_from<CustomProjection> P>
  Projection(P custom) : kind_(std::make_unique<P>(std::move(custom))) {}
  Projection(const Projection& other);
  Projection& operator=(const Projection& other);
  Projection(Projection&&) noexcept = default;
  Projection& operator=(Projection&&) noexcept = default;

  glm::mat4 clip_from_view() const;
  void update(float width, float height);
  // Null for a custom projection.
  PerspectiveProjection* perspective() { return std::get_if<PerspectiveProjection>(&kind_); }
  const PerspectiveProjection* perspective() const {
    return std::get_if<PerspectiveProjection>(&kind_);
  }
  // The custom projection when it is a P, else null.
  template <std::derived_from<CustomProjection> P>
  P* custom() {
    auto* held = std::get_if<std::unique_ptr<CustomProjection>>(&kind_);
    return held ? dynamic_cast<P*>(held->get()) : nullptr;
  }
  template <std::derived_from<CustomProjection> P>
  const P* custom() const {
    return const_cast<Projection&>(*this).custom<P>();
  }

 private:
  std::variant<PerspectiveProjection, std::unique_ptr<CustomProjection>> kind_;
};

// The clear colour of cameras that do not choose their own.
struct ClearColor {
  Color color = Color::srgba(0.17f, 0.17f, 0.17f);
};

struct ClearColorConfig {
  enum class Kind { default_color, none, custom };
  Kind kind = Kind::default_color;
  Color color;

  static ClearColorConfig custom(Color color) { return {Kind::custom, color}; }
  static ClearColorConfig none() { return {Kind::none}; }
};

struct PrimaryWindowTarget {
  friend bool operator==(PrimaryWindowTarget, PrimaryWindowTarget) = default;
};
// An entry of the renderer's table of manual texture views: an image owned outside the engine
// (a layer of an XR swapchain image). The renderer's side sets the camera's size from it.
struct ManualTextureViewHandle {
  std::uint32_t id = 0;
  friend bool operator==(ManualTextureViewHandle, ManualTextureViewHandle) = default;
};
// The primary window, a window entity, an image (a render texture, drawn into and sampled
// elsewhere), or a manual texture view.
using RenderTarget =
    std::variant<PrimaryWindowTarget, Entity, Handle<Image>, ManualTextureViewHandle>;

struct Camera {
  bool is_active = true;
  int order = 0;  // a higher order draws later, on top
  ClearColorConfig clear_color;
  RenderTarget target;
  // Filled in PostUpdate from the target.
  glm::vec2 viewport_size{0.0f};  // logical pixels
  float scale_factor = 1.0f;
};

struct Camera3d {};

// The ray through a point of the viewport (logical pixels from its top-left corner), starting on
// the near plane; empty while the viewport has no size or the projection cannot be inverted.
std::optional<Ray3d> viewport_to_world(const Camera& camera, const Projection& projection,
                                       const GlobalTransform& transform, glm::vec2 position);
// The viewport point of a world point; empty behind the camera or outside the depth range.
std::optional<glm::vec2> world_to_viewport(const Camera& camera, const Projection& projection,
                                           const GlobalTransform& transform, glm::vec3 point);
// World space to clip space.
glm::mat4 clip_from_world(const Projection& projection, const GlobalTransform& transform);

inline constexpr SystemSet CameraUpdate{"CameraUpdate"};

void update_cameras(Query<Camera&, Projection*> cameras, Query<Entity, const Window&> windows,
                    Query<Entity, With<PrimaryWindow>> primary,
                    std::optional<Res<Assets<Image>>> images);

struct CameraPlugin {
  void build(App& app) const;
};

}  // namespace engine
