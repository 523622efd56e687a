/*
 * Scales and centres the panels so that their common bounding box fits the view of a camera five
 * units away. The trigger's observer and the per-frame system both read the window's size and end
 * in fit_and_remember, which runs the fit and stores the size it was made for; the per-frame
 * system compares against that size to skip needless work. Positions and sizes are worked out from
 * the baselines and not from the current transforms, so repeated fits do not pile up their scales.
 */
#include "plugins/rendering_window_manager/viewport_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "data/curved_panel_mesh.h"
#include "logging/print_line.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

// Used both to work out the visible area and to place the camera; the two must agree or the panels
// would miss the intended size.
constexpr float camera_distance = 5.0f;
constexpr float degrees_to_radians = 0.017453292f;

// Starts inverted, with min above max, so the first panel added sets all four edges. The centre
// and extent mean something only after an add.
struct Bounds {
  glm::vec2 min{std::numeric_limits<float>::max()};
  glm::vec2 max{-std::numeric_limits<float>::max()};

  // fmin and fmax pass over a value that is not a number.
  void add(const NativeViewportBaseline& panel) {
    min.x = std::fmin(min.x, panel.x - panel.width / 2.0f);
    max.x = std::fmax(max.x, panel.x + panel.width / 2.0f);
    min.y = std::fmin(min.y, panel.y - panel.height / 2.0f);
    max.y = std::fmax(max.y, panel.y + panel.height / 2.0f);
  }
  glm::vec2 centre() const { return (min + max) / 2.0f; }
  // The floor keeps the divisions by the extent finite when the panels have no width or no height.
  glm::vec2 extent() const { return glm::max(max - min, glm::vec2(0.001f)); }
};

// Gives nothing when there is no primary window or one side is 0. Callers then leave the tracker
// alone, so the stored size is still that of the last real fit.
std::optional<glm::uvec2> window_size(const PrimaryWindows& windows) {
  auto first = windows.begin();
  if (first == windows.end()) return std::nullopt;
  const engine::WindowResolution& resolution = (*first).resolution;
  if (resolution.physical_width == 0 || resolution.physical_height == 0) return std::nullopt;
  return glm::uvec2(resolution.physical_width, resolution.physical_height);
}

void fit_and_remember(FitCameras& cameras, FitPanels& panels, engine::Assets<engine::Mesh>& meshes,
                      glm::uvec2 size, float fov_degrees,
                      engine::ResMut<NativeViewportFitTracker>& fit) {
  fit_panels_to_viewport(cameras, panels, meshes, size.x, size.y, fov_degrees);
  fit->last_fit = size;
}

}  // namespace

void fit_panels_to_viewport(FitCameras& cameras, FitPanels& panels,
                            engine::Assets<engine::Mesh>& meshes, std::uint32_t width,
                            std::uint32_t height, float fov_degrees) {
  // Bounds without a panel would stay inverted and give a meaningless scale.
  if (panels.empty()) return;
  Bounds bounds;
  for (auto [entity, transform, info, baseline] : panels)
    bounds.add(baseline);
  const glm::vec2 extent = bounds.extent();
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1u));
  const float half = fov_degrees * degrees_to_radians * 0.5f;
  // The visible height at the camera's distance. With 90 degrees, half is 45 degrees and its
  // tangent 1, so 10 units are visible; at an aspect of 16:9 the width below comes to about 17.78.
  const float visible_h = std::tan(half) * camera_distance * 2.0f;
  const float visible_w = std::tan(std::atan(aspect * std::tan(half))) * camera_distance * 2.0f;
  // The tighter axis decides, so the box fits both ways and keeps its proportions. With 17.78 by
  // 10 visible and a box of 4 by 2, the width allows 4.36 and the height 4.9, so the scale is
  // 4.36. The lower limit keeps it above zero.
  const float scale =
      std::max(std::min(visible_w * 0.98f / extent.x, visible_h * 0.98f / extent.y), 0.01f);
  logging::print_line(
      fmt::format("Fixed display viewport fit: window={}x{}, aspect={:.2f}, bbox={:.2f}x{:.2f}, "
                  "visible={:.2f}x{:.2f}, scale={:.3f}",
                  width, height, aspect, extent.x, extent.y, visible_w, visible_h, scale));

  const glm::vec2 centre = bounds.centre();
  for (auto [entity, transform, info, baseline] : panels) {
    // Only x and y are centred. Depth is just scaled, so a panel at depth 0 stays in the plane the
    // visible area was worked out for.
    transform.translation = glm::vec3((baseline.x - centre.x) * scale,
                                      (baseline.y - centre.y) * scale, baseline.z * scale);
    info.panel_size = glm::vec2(baseline.width, baseline.height) * scale;
    // A panel whose mesh is not in the assets still gets its new place and size; only the rebuild
    // is skipped. The size goes into the mesh itself, and the transform's scale is left untouched.
    if (meshes.get(info.mesh) == nullptr) continue;
    meshes.insert(info.mesh, data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y,
                                                           info.curvature));
  }

  if (engine::Transform* camera = cameras.single()) {
    camera->translation = glm::vec3(0.0f, 0.0f, camera_distance);
    camera->look_to(glm::vec3(0.0f, 0.0f, -camera_distance), glm::vec3(0.0f, 1.0f, 0.0f));
  }
}

void observe_fit_displays_to_viewport_trigger(
    engine::On<data::FitDisplaysToViewportTrigger>, FitCameras cameras, FitPanels panels,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings,
    PrimaryWindows windows, engine::ResMut<NativeViewportFitTracker> fit) {
  const std::optional<glm::uvec2> size = window_size(windows);
  if (!size) return;
  fit_and_remember(cameras, panels, *meshes, *size, settings->get().camera_fov_angle, fit);
}

void refit_native_viewport_on_window_change(
    FitCameras cameras, FitPanels panels, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings,
    PrimaryWindows windows, engine::ResMut<NativeViewportFitTracker> fit,
    engine::MessageReader<engine::WindowResized> resized) {
  if (panels.empty()) return;
  // Has to be read before the clear, which empties the reader and would hide the resize.
  const bool was_resized = !resized.is_empty();
  resized.clear();
  const std::optional<glm::uvec2> size = window_size(windows);
  if (!size) return;
  // Comparing sizes also catches a change that came without a message, while a message forces a
  // fit even at an unchanged size. At 1920 by 1080 now and at the last fit, with no message,
  // nothing is done.
  if (!was_resized && fit->last_fit == size) return;
  fit_and_remember(cameras, panels, *meshes, *size, settings->get().camera_fov_angle, fit);
}

}  // namespace orvale::plugins::rendering_window_manager
