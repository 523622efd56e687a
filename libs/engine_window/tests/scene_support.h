#pragma once

// Scenes for the runner tests: an app with the scene plugins and a camera, a panel drawn with the
// tests' own material (registered as any material is), images and colour checks on read-back
// frames.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/gpu_assets.h"
#include "engine_window/offscreen_runner.h"
#include "gpu_fixture.h"
#include "renderer/image.h"
#include "test_material.h"

namespace engine_window::testing {

using renderer::testing::pixel_at;
using renderer::testing::Rgba;
inline constexpr Rgba kRed = renderer::testing::red;
inline constexpr Rgba kGreen = renderer::testing::green;
inline constexpr Rgba kBlue = renderer::testing::blue;
inline constexpr Rgba kYellow = renderer::testing::yellow;
inline constexpr Rgba kClear = renderer::testing::transparent;

// Its texture with a square cut from each corner (renderer::testing::corner_cut_pipeline).
struct PanelMaterial {
  static constexpr std::string_view shader = "corner_cut";
  renderer::testing::CornerCutParams params;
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

// A 1.6 x 0.9 panel at the origin facing the camera, a twentieth of its width and height cut from
// each corner.
struct Panel {
  engine::Entity entity;
  engine::Handle<engine::Mesh> mesh;
  engine::Handle<PanelMaterial> material;
};
Panel spawn_panel(engine::App& app, engine::Handle<engine::Image> texture);

// Where the scene's camera shows a world point, in pixels from the top-left.
glm::vec2 on_screen(engine::App& app, glm::vec3 point);

// Channels within `tolerance` of each other.
::testing::AssertionResult near_color(const renderer::Image& image, glm::vec2 at, Rgba expected,
                                      int tolerance = 2);

const GpuAssetCache& gpu_assets(engine::App& app);

// Saves the frame as <test>.png in TARN_RENDERER_PNG_DIR when that is set.
void save_png_if_asked(const renderer::Image& image);

// The scene drawn by an offscreen host with the validation layer on; every test ends without a
// validation error.
class OffscreenSceneTest : public ::testing::Test {
 protected:
  explicit OffscreenSceneTest(const OffscreenOptions& options);
  void SetUp() override;
  void TearDown() override;

  // Runs frames and reads the last one back.
  renderer::Image frames(int count);
  engine::Assets<engine::Image>& images();
  engine::Assets<engine::Mesh>& meshes();

  OffscreenOptions options;
  engine::App app;
  std::unique_ptr<OffscreenHost> host;
};

}  // namespace engine_window::testing
