#pragma once

// XR cameras: an engine camera that renders one view of the headset, with the projection the
// runtime's per-view field of view gives instead of the viewport's size.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/app.h"
#include "engine_scene/camera.h"
#include "engine_scene/visibility.h"

namespace xr_core {

// Which view, in the runtime's per-frame list of views, the camera renders.
struct XrCamera {
  std::uint32_t view_index = 0;
  friend bool operator==(const XrCamera&, const XrCamera&) = default;
};

// A crop of a larger full view, which XR cameras never have.
struct SubView {
  glm::vec2 full_size{0.0f};
  glm::vec2 offset{0.0f};
  glm::vec2 size{0.0f};
};

class XrProjection final : public engine::CustomProjection {
 public:
  glm::mat4 projection_matrix{1.0f};  // clip from view
  float near = 0.1f;

  glm::mat4 clip_from_view() const override { return projection_matrix; }
  // Ends the program: "sub view not supported for xr camera".
  [[noreturn]] glm::mat4 clip_from_view_for_sub_view(const SubView& sub_view) const;
  // The matrix is the runtime's, whatever the viewport's size.
  void update(float, float) override {}
  // (column 3, row 2) / ((column 2, row 2) + 1); +infinity for a matrix without a far plane
  // ((column 2, row 2) = 0), as calculate_projection makes it.
  float far() const;
  // Bottom-right, top-right, top-left, bottom-left at `near_depth`, then the same at `far_depth`.
  std::array<glm::vec3, 8> frustum_corners(float near_depth, float far_depth) const;
  // The planes of clip-from-world; a finite far distance replaces the far-side plane by one
  // facing back towards the camera at that distance.
  engine::Frustum frustum(const engine::GlobalTransform& camera) const;
  std::unique_ptr<engine::CustomProjection> clone() const override {
    return std::make_unique<XrProjection>(*this);
  }
};

// "XrProjection { projection_matrix: [[c0], [c1], [c2], [c3]], near: n }", by columns.
std::string debug_text(const XrProjection& projection);

// Reversed depth with the far plane at infinity, from the view's near distance and its angles in
// radians (left and down negative); the runtime's up and down come in the other order.
glm::mat4 calculate_projection(float near, float left, float right, float down, float up);

// The set in which the binding creates the views' targets and spawns the XR cameras.
inline constexpr engine::SystemSet XrViewInit{"XrViewInit"};

// The render world's twin of a main-world entity, kept by XrCameraPlugin's extraction.
struct XrRenderTwin {};
// In the render world: which twin stands for which main-world XR camera entity.
struct XrCameraTwins {
  std::vector<std::pair<engine::Entity, engine::Entity>> main_to_twin;
};
// In the main world: XR cameras that lost XrCamera since the last extraction.
struct XrCameraRemovals {
  std::vector<engine::Entity> entities;
};

struct XrCameraPlugin {
  void build(engine::App& app) const;
};

}  // namespace xr_core
