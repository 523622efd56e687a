#pragma once

#include <memory>
#include <optional>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "renderer/material.h"
#include "renderer/mesh.h"

namespace renderer {

class UiContext;

// View and projection, right-handed (y up) with reversed depth 0..w: depth is 1 on the near plane
// and falls towards 0 with distance (an infinite far plane keeps it above 0). Depth is cleared to
// 0 and a fragment passes when it is nearer or as near (greater or equal). Colours are linear;
// sRGB textures are decoded when sampled and sRGB targets encode on write.
struct Camera {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
};

// The matrix from world space to Vulkan clip space (y down) for a camera.
glm::mat4 vulkan_clip_from_world(const Camera& camera);

struct MeshDraw {
  std::shared_ptr<Mesh> mesh;
  Material material;
  glm::mat4 world_from_local{1.0f};
};

// A right-handed perspective with reversed depth and an infinite far plane.
glm::mat4 reversed_perspective(float fov_y_radians, float aspect, float near);

struct GizmoLine {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  glm::vec4 color{1.0f};
};

// The infinite grid on the plane y = 0.
struct GridSettings {
  float spacing = 1.0f;
  float fade_distance = 50.0f;
  glm::vec4 minor_line_color{0.5f, 0.5f, 0.5f, 0.6f};
  glm::vec4 major_line_color{0.6f, 0.6f, 0.6f, 0.8f};  // every tenth line
  float dot_fadeout_strength = 0.0f;                   // 0 to 1: fading at grazing angles
  glm::vec4 x_axis_color{0.9f, 0.2f, 0.2f, 1.0f};
  glm::vec4 z_axis_color{0.2f, 0.3f, 0.9f, 1.0f};
};

// Everything one frame draws, in this order: meshes (depth tested and written), the grid, the
// gizmo lines (both depth tested), then the ImGui draw data on top.
struct FrameContent {
  Camera camera;
  glm::vec4 clear_color{0.0f, 0.0f, 0.0f, 0.0f};
  std::span<const MeshDraw> meshes;
  std::optional<GridSettings> grid;
  std::span<const GizmoLine> lines;
  UiContext* ui = nullptr;  // its last ended frame, drawn on top
};

}  // namespace renderer
