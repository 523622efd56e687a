#pragma once

// Scenes for the runner tests: an app with the scene plugins and a camera, a panel material like
// the engine program's, images and colour checks on read-back frames.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_window/gpu_assets.h"
#include "renderer/image.h"
#include "renderer/material.h"

namespace engine_window::testing {

using Rgba = std::array<std::uint8_t, 4>;
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kYellow{255, 255, 0, 255};
inline constexpr Rgba kClear{0, 0, 0, 0};

// The Vulkan driver and validation layer stay mapped after the last instance, so that leak
// reports can name them.
void keep_vulkan_modules_mapped();

struct PanelMaterial {
  static constexpr std::string_view shader = "gpu_panel_material";
  renderer::GpuPanelParams params;
  engine::Handle<engine::Image> texture;

  std::span<const std::byte> uniform_block() const { return std::as_bytes(std::span(&params, 1)); }
  std::vector<engine::Handle<engine::Image>> textures() const { return {texture}; }
};

// Red top-left, green top-right, blue bottom-left, yellow bottom-right.
engine::Image quadrant_image(std::uint32_t width, std::uint32_t height);
engine::Image solid_image(std::uint32_t width, std::uint32_t height, Rgba color);

// The scene plugins with the render world, a primary window of the given size, a transparent clear
// colour, the panel material and a camera at (0, 0, 3) looking at the origin with a 60° field of
// view.
void build_scene(engine::App& app, std::uint32_t width, std::uint32_t height);
engine::Entity scene_camera(engine::App& app);

// A 1.6 x 0.9 panel at the origin facing the camera, its corners rounded by 0.1 panel heights.
struct Panel {
  engine::Entity entity;
  engine::Handle<engine::Mesh> mesh;
  engine::Handle<PanelMaterial> material;
};
Panel spawn_panel(engine::App& app, engine::Handle<engine::Image> texture);

// Where the scene's camera shows a world point, in pixels from the top-left.
glm::vec2 on_screen(engine::App& app, glm::vec3 point);

Rgba pixel_at(const renderer::Image& image, glm::vec2 at);
// Channels within `tolerance` of each other.
::testing::AssertionResult near_color(const renderer::Image& image, glm::vec2 at, Rgba expected,
                                      int tolerance = 2);

const GpuAssetCache& gpu_assets(engine::App& app);

// Saves the frame as <test>.png in TARN_RENDERER_PNG_DIR when that is set.
void save_png_if_asked(const renderer::Image& image);

}  // namespace engine_window::testing
