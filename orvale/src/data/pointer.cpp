#include "data/pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "logging/log_target.h"

namespace orvale::data {
namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr float kPull = 0.08f;

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::data::pointer");
  return target;
}

// The pixel of the panel's display at a texture coordinate of its mesh.
glm::vec2 display_pixel(const VideoRendererInfo& info, glm::vec2 uv) {
  return {uv.x * static_cast<float>(info.rendering_window.width),
          uv.y * static_cast<float>(info.rendering_window.height)};
}

// Where a ray that missed the panel crosses its plane, as (u, v) across the panel's face; none
// when the ray runs along the plane or the plane lies behind it.
std::optional<glm::vec2> plane_crossing(const engine::Ray3d& ray,
                                        const engine::GlobalTransform& panel, glm::vec2 size) {
  const glm::vec3 normal = -panel.back();
  const float facing = glm::dot(ray.direction, normal);
  if (std::abs(facing) <= kEpsilon) return std::nullopt;
  const float distance = glm::dot(panel.translation() - ray.origin, normal) / facing;
  if (!(distance > kEpsilon)) return std::nullopt;
  const glm::vec3 local =
      glm::inverse(glm::mat3(panel.matrix())) * (ray.at(distance) - panel.translation());
  return glm::vec2(0.5f + local.x / size.x, 0.5f + local.y / size.y);
}

}  // namespace

std::optional<engine::Entity> find_display_panel_ancestor(engine::Entity entity,
                                                          const PanelHierarchy& hierarchy) {
  for (auto found = hierarchy.get(entity); found;) {
    const auto [self, parent, panel] = *found;
    if (panel != nullptr) return self;
    if (parent == nullptr) return std::nullopt;
    found = hierarchy.get(parent->get());
  }
  return std::nullopt;
}

std::optional<DisplayPoint> pointer_to_display_uv(const VideoRendererPointer& pointer,
                                                  const engine::Click& click) {
  const std::optional<engine::Entity> display =
      find_display_panel_ancestor(click.entity, pointer.hierarchy);
  if (!display) {
    log().error("Display entity not found in pointer_to_display_uv");
    return std::nullopt;
  }
  const auto view = pointer.displays.get(*display);
  if (!view) {
    log().error("Display view not found in pointer_pos");
    log().error("Pointer position not found in pointer_to_display_uv");
    return std::nullopt;
  }
  const auto [entity, transform, info] = *view;
  const engine::Mesh* mesh = pointer.meshes->get(info.mesh);
  for (auto [camera_entity, camera, projection, camera_transform] : pointer.cameras) {
    const auto ray =
        engine::viewport_to_world(camera, projection, camera_transform, click.pointer_position);
    if (!ray) {
      log().error("Ray not found in pointer_to_display_uv");
      continue;
    }
    if (mesh != nullptr) {
      if (const auto hit = mesh->cast_ray(*ray, transform.matrix())) {
        return DisplayPoint{entity, display_pixel(info, hit->uv)};
      }
    }
    const std::optional<glm::vec2> crossing = plane_crossing(*ray, transform, info.panel_size);
    if (!crossing) {
      log().error("Plane not found in pointer_to_display_uv");
      continue;
    }
    log().error("Outside plane bounds in {},{}", crossing->x, crossing->y);
  }
  log().error("Pointer position not found in pointer_to_display_uv");
  return std::nullopt;
}

PassthroughView passthrough_view(std::uint32_t width, std::uint32_t height,
                                 const engine::GlobalTransform& backdrop,
                                 const persistent_resources::AppSettings& settings,
                                 float vertical_fov) {
  return {std::max(width, 1u), std::max(height, 1u), backdrop,
          std::clamp(settings.passthrough_fov_angle, 45.0f, 170.0f), vertical_fov};
}

PixelRay passthrough_pixel_ray(const PassthroughView& view, glm::vec2 pixel, glm::vec3 eye) {
  const float width = static_cast<float>(std::max(view.width, 1u));
  const float height = static_cast<float>(std::max(view.height, 1u));
  const float spread =
      std::tan(view.fov_degrees * 0.017453292f / 2.0f) * std::tan(view.vertical_fov / 2.0f);
  const float plane_height = 120.0f * spread;
  const float plane_width = width / height * plane_height;
  const float u = pixel.x / width - 0.5f;
  const float v = 0.5f - pixel.y / height;
  const glm::vec3 point = view.backdrop.translation() + view.backdrop.right() * plane_width * u +
                          view.backdrop.up() * plane_height * v;
  const glm::vec3 towards = point - eye;
  const float length = glm::length(towards);
  const bool usable = std::isfinite(length) && length > 0.0f;
  return {eye, usable ? towards / length : glm::vec3(0.0f, 0.0f, -1.0f), point};
}

std::optional<PanelHit> ray_hit_display_panel(const PassthroughView& view, glm::vec2 pixel,
                                              const engine::GlobalTransform& eye,
                                              std::span<const DisplayPanel> panels,
                                              const engine::Assets<engine::Mesh>& meshes) {
  const PixelRay cast = passthrough_pixel_ray(view, pixel, eye.translation());
  const engine::Ray3d ray{cast.origin, cast.direction};
  std::optional<PanelHit> nearest;
  float nearest_distance = std::numeric_limits<float>::infinity();
  for (const DisplayPanel& panel : panels) {
    const engine::Mesh* mesh = meshes.get(panel.info->mesh);
    if (mesh == nullptr) continue;
    const auto hit = mesh->cast_ray(ray, panel.transform.matrix());
    if (!hit || !(hit->distance < nearest_distance)) continue;
    nearest_distance = hit->distance;
    glm::vec3 point = hit->point;
    const glm::vec3 back = cast.origin - point;
    if (const float length = glm::length(back); std::isfinite(length) && length > 0.0f) {
      point += back / length * kPull;
    }
    nearest = PanelHit{panel.entity, point, display_pixel(*panel.info, hit->uv)};
  }
  return nearest;
}

std::array<std::optional<glm::vec3>, kHandLandmarks> project_hand_landmarks(
    const hand_detection::HandDetection& hand, const PassthroughView& view, glm::vec3 viewer,
    std::span<const DisplayPanel> panels) {
  float depth = 2.92f;
  if (!panels.empty()) {
    float nearest = 3.0f;
    for (const DisplayPanel& panel : panels) {
      const float distance = glm::distance(panel.transform.translation(), viewer);
      if (std::isfinite(distance) && distance > 0.75f) nearest = std::min(nearest, distance);
    }
    depth = std::max(nearest - kPull, 0.75f);
  }
  std::array<std::optional<glm::vec3>, kHandLandmarks> placed;
  for (std::size_t index = 0; index < kHandLandmarks; ++index) {
    const hand_detection::HandLandmark* mark = hand_detection::landmark(hand, index);
    if (mark == nullptr) continue;
    const glm::vec2 pixel(static_cast<float>(mark->x), static_cast<float>(mark->y));
    const glm::vec3 point = passthrough_pixel_ray(view, pixel, viewer).backdrop_point;
    const glm::vec3 towards = point - viewer;
    const float squared = glm::dot(towards, towards);
    placed[index] = squared > 1e-8f ? viewer + towards / std::sqrt(squared) * depth : point;
  }
  return placed;
}

}  // namespace orvale::data
