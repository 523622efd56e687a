/*
 * Maps between world space and viewport pixels, and keeps each camera's size in step with what it
 * renders to. In PostUpdate `update_cameras` copies the target's size into the camera and passes
 * it to the projection; both mapping functions then read the stored `viewport_size`. Perspective
 * depth is 1 at the near plane and falls towards 0 at infinity, so the matrix, the unprojection
 * and the depth test have to change together.
 */
#include "engine_scene/camera.h"

#include <cmath>

#include <glm/matrix.hpp>

#include "engine/app.h"

namespace engine {

glm::mat4 PerspectiveProjection::clip_from_view() const {
  // `fov` is the full vertical angle in radians. At 90 degrees the tangent of half of it is 1, so
  // a point 1 up and 1 ahead lands on the top edge.
  const float focal = 1.0f / std::tan(fov / 2);
  glm::mat4 m(0.0f);
  m[0][0] = focal / aspect_ratio;
  m[1][1] = focal;
  m[2][3] = -1.0f;  // w = −z
  m[3][2] = near;   // depth = near / −z
  return m;
}

Projection::Projection(const Projection& other) {
  *this = other;
}

// A custom projection is owned through a `unique_ptr`, which can't be copied, so it is cloned and
// each copy has its own. The copy constructor relies on this too.
Projection& Projection::operator=(const Projection& other) {
  if (this == &other) return *this;
  if (const auto* custom = std::get_if<std::unique_ptr<CustomProjection>>(&other.kind_)) {
    kind_ = (*custom)->clone();
  } else {
    kind_ = std::get<PerspectiveProjection>(other.kind_);
  }
  return *this;
}

glm::mat4 Projection::clip_from_view() const {
  if (const auto* perspective = std::get_if<PerspectiveProjection>(&kind_)) {
    return perspective->clip_from_view();
  }
  return std::get<std::unique_ptr<CustomProjection>>(kind_)->clip_from_view();
}

void Projection::update(float width, float height) {
  // A minimised window can have zero size; returning here keeps the last aspect ratio and avoids
  // dividing by zero.
  if (width <= 0 || height <= 0) return;
  if (auto* perspective = std::get_if<PerspectiveProjection>(&kind_)) {
    perspective->aspect_ratio = width / height;
  } else {
    std::get<std::unique_ptr<CustomProjection>>(kind_)->update(width, height);
  }
}

glm::mat4 clip_from_world(const Projection& projection, const GlobalTransform& transform) {
  return projection.clip_from_view() * glm::inverse(transform.matrix());
}

namespace {
bool finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::optional<glm::vec3> unproject(const glm::mat4& world_from_clip, glm::vec3 ndc) {
  const glm::vec4 point = world_from_clip * glm::vec4(ndc, 1.0f);
  // The negated comparison rejects a NaN `w` as well as zero.
  if (!(std::abs(point.w) > 0)) return std::nullopt;
  const glm::vec3 world = glm::vec3(point) / point.w;
  if (!finite(world)) return std::nullopt;
  return world;
}
}  // namespace

std::optional<Ray3d> viewport_to_world(const Camera& camera, const Projection& projection,
                                       const GlobalTransform& transform, glm::vec2 position) {
  const glm::vec2 size = camera.viewport_size;
  if (!(size.x > 0 && size.y > 0)) return std::nullopt;
  // Pixels count down from the top left while clip-space y points up, hence the flip: in an 800 x
  // 600 viewport, (200, 150) becomes (-0.5, 0.5).
  const glm::vec2 ndc(2 * position.x / size.x - 1, 1 - 2 * position.y / size.y);
  const glm::mat4 world_from_clip = glm::inverse(clip_from_world(projection, transform));
  // The far plane lies at infinity: aim at the middle of the depth range instead.
  const auto near = unproject(world_from_clip, {ndc, 1.0f});
  // Perspective depth is near / distance, so 0.5 lies at twice the near distance; depth 0 would
  // give w = 0 and no point.
  const auto middle = unproject(world_from_clip, {ndc, 0.5f});
  if (!near || !middle) return std::nullopt;
  const glm::vec3 direction = *middle - *near;
  const float length = glm::length(direction);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  return Ray3d{*near, direction / length};
}

std::optional<glm::vec2> world_to_viewport(const Camera& camera, const Projection& projection,
                                           const GlobalTransform& transform, glm::vec3 point) {
  const glm::vec4 clip = clip_from_world(projection, transform) * glm::vec4(point, 1.0f);
  // For a perspective camera w is the distance ahead of it, so points level with it or behind stop
  // here, before the division.
  if (!(clip.w > 0)) return std::nullopt;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  if (ndc.z < 0 || ndc.z > 1) return std::nullopt;
  return glm::vec2((ndc.x + 1) / 2 * camera.viewport_size.x,
                   (1 - ndc.y) / 2 * camera.viewport_size.y);
}

void update_cameras(Query<Camera&, Projection*> cameras, Query<Entity, const Window&> windows,
                    Query<Entity, With<PrimaryWindow>> primary,
                    std::optional<Res<Assets<Image>>> images) {
  const std::optional<Entity> primary_window = primary.single();
  for (auto [camera, projection] : cameras) {
    std::optional<glm::vec2> size;
    float scale_factor = 1.0f;
    auto window_size = [&](std::optional<Entity> entity) {
      if (!entity) return;
      if (const auto window = windows.get(*entity)) {
        const WindowResolution& resolution = std::get<1>(*window).resolution;
        size = glm::vec2(resolution.width(), resolution.height());
        scale_factor = resolution.scale_factor;
      }
    };
    if (std::holds_alternative<PrimaryWindowTarget>(camera.target)) {
      window_size(primary_window);
    } else if (const Entity* window = std::get_if<Entity>(&camera.target)) {
      window_size(*window);
    } else if (const auto* handle = std::get_if<Handle<Image>>(&camera.target); handle && images) {
      if (const Image* image = (*images)->get(*handle)) {
        size = glm::vec2(image->width, image->height);
      }
    }
    // A target that can't be resolved leaves the camera with its previous size and scale.
    if (!size) continue;
    camera.viewport_size = *size;
    camera.scale_factor = scale_factor;
    if (projection) projection->update(size->x, size->y);
  }
}

void CameraPlugin::build(App& app) const {
  app.init_resource<ClearColor>().add_systems(PostUpdate, fn<update_cameras>.in_set(CameraUpdate));
}

}  // namespace engine
