#pragma once

// Pointers on display panels: the pixel of a display that a pointer click on its panel points at,
// the rays of the passthrough camera's pixels, the panel such a ray hits and the hand's landmarks
// placed in the scene. Every hit is cast on the panel's own mesh, so a bent panel is hit where
// its picture is, and its texture coordinate (u, v), v = 0 on the local −y edge (the display's
// first row), gives the pixel (u × width, v × height) of the panel's rendering window. All are
// pure: they read the scene and log, and change nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "hand_detection/hands.h"
#include "persistent_resources/app_settings.h"

namespace orvale::data {

using PointerCameras =
    engine::Query<engine::Entity, const engine::Camera&, const engine::Projection&,
                  const engine::GlobalTransform&, engine::With<engine::Camera3d>>;
using PointerDisplays =
    engine::Query<engine::Entity, const engine::GlobalTransform&, const VideoRendererInfo&,
                  engine::With<GpuVideoRenderer>, engine::Without<engine::Camera>>;
using PanelHierarchy =
    engine::Query<engine::Entity, const engine::Parent*, const GpuVideoRenderer*>;

// The views `pointer_to_display_uv` reads, as one system parameter.
struct VideoRendererPointer {
  PointerCameras cameras;
  PointerDisplays displays;
  PanelHierarchy hierarchy;
  engine::Res<engine::Assets<engine::Mesh>> meshes;
  using Params =
      std::tuple<decltype(cameras), decltype(displays), decltype(hierarchy), decltype(meshes)>;
};

struct DisplayPoint {
  engine::Entity display;
  glm::vec2 pixel{0.0f};  // of the display, from its top-left corner, y down
};

// The display pixel under a click on a panel (or on one of its descendants): the ray of each 3-D
// camera in turn is cast on the panel's mesh, and the first hit gives the point. Each camera
// that misses logs why at error level; none when no camera hits.
std::optional<DisplayPoint> pointer_to_display_uv(const VideoRendererPointer& pointer,
                                                  const engine::Click& click);

// The entity itself when it is a panel, else its nearest ancestor that is; none for an entity
// that does not exist or has no panel above it.
std::optional<engine::Entity> find_display_panel_ancestor(engine::Entity entity,
                                                          const PanelHierarchy& hierarchy);

// A ray from the eye through a pixel of the passthrough image shown on the backdrop.
struct PixelRay {
  glm::vec3 origin{0.0f};  // the eye
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
  glm::vec3 backdrop_point{0.0f};
};

// The passthrough camera's image as the scene shows it: its size in pixels (each at least 1),
// the backdrop's world transform and the fields of view that size it.
struct PassthroughView {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  engine::GlobalTransform backdrop;
  float fov_degrees = 90.0f;  // the passthrough camera's, clamped to 45 … 170
  float vertical_fov = 0.0f;  // the scene camera's, radians
};

PassthroughView passthrough_view(std::uint32_t width, std::uint32_t height,
                                 const engine::GlobalTransform& backdrop,
                                 const persistent_resources::AppSettings& settings,
                                 float vertical_fov);

PixelRay passthrough_pixel_ray(const PassthroughView& view, glm::vec2 pixel, glm::vec3 eye);

struct DisplayPanel {
  engine::Entity entity;
  engine::GlobalTransform transform;
  const VideoRendererInfo* info = nullptr;
};

struct PanelHit {
  engine::Entity panel;
  glm::vec3 point{0.0f};  // pulled 0.08 towards the eye
  glm::vec2 pixel{0.0f};  // of the panel's display
};

// The nearest panel that the ray of a passthrough pixel hits, cast on each panel's mesh.
std::optional<PanelHit> ray_hit_display_panel(const PassthroughView& view, glm::vec2 pixel,
                                              const engine::GlobalTransform& eye,
                                              std::span<const DisplayPanel> panels,
                                              const engine::Assets<engine::Mesh>& meshes);

inline constexpr std::size_t kHandLandmarks = 21;

// The hand's landmarks in the scene, on the eye's rays through their pixels, just in front of
// the nearest panel at least 0.75 away (at 2.92 without one); a landmark the hand lacks has
// none.
std::array<std::optional<glm::vec3>, kHandLandmarks> project_hand_landmarks(
    const hand_detection::HandDetection& hand, const PassthroughView& view, glm::vec3 viewer,
    std::span<const DisplayPanel> panels);

}  // namespace orvale::data
