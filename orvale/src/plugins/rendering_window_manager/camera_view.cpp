#include "plugins/rendering_window_manager/camera_view.h"

#include <cmath>
#include <vector>

#include "capture_targets/panel_size.h"
#include "data/curved_panel_mesh.h"
#include "logging/print_line.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/rendering_window_manager/panel_rows.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

constexpr float flt_epsilon = 1.1920929e-07f;
constexpr float degrees_to_radians = 0.017453292f;
constexpr float zoom_out_distance = 8.0f;
constexpr float fov_row_height = 0.15f;

struct ResizedPanel {
  glm::vec3 position{0.0f};
  glm::vec2 size{0.0f};
};

struct Gaps {
  float between_rows = 0.0f;
  float in_row = 0.0f;
};

// The rows spaced again for the panels' new sizes: each row hangs below the one above with the
// row gap, each panel stands right of its neighbour with the gap in a row, and depths scale by
// `depth_ratio` (none: they stay).
void respace_rows(std::vector<ResizedPanel>& panels, Gaps gaps, std::optional<float> depth_ratio) {
  std::vector<glm::vec2> positions;
  positions.reserve(panels.size());
  for (const ResizedPanel& panel : panels)
    positions.emplace_back(panel.position.x, panel.position.y);
  const std::vector<std::vector<std::size_t>> rows = group_into_rows(positions, fov_row_height);

  float row_above_y = 0.0f;
  float row_above_height = 0.0f;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    float tallest = 0.0f;
    for (std::size_t index : rows[r])
      tallest = std::fmax(tallest, panels[index].size.y);
    ResizedPanel& first = panels[rows[r].front()];
    if (r > 0) {
      first.position.y = row_above_y - row_above_height / 2.0f - gaps.between_rows - tallest / 2.0f;
    }
    for (std::size_t j = 0; j < rows[r].size(); ++j) {
      ResizedPanel& panel = panels[rows[r][j]];
      if (depth_ratio) panel.position.z *= *depth_ratio;
      if (j == 0) continue;
      const ResizedPanel& left = panels[rows[r][j - 1]];
      panel.position.x = left.position.x + left.size.x / 2.0f + gaps.in_row + panel.size.x / 2.0f;
      panel.position.y = first.position.y;
    }
    row_above_y = first.position.y;
    row_above_height = tallest;
  }
}

}  // namespace

void observe_zoom_out_camera_trigger(
    engine::On<data::ZoomOutCameraTrigger>,
    engine::Query<engine::Transform&, engine::With<engine::Camera>> cameras,
    engine::Query<const engine::Transform&, engine::With<data::VideoRendererInfo>,
                  engine::Without<engine::Camera>>
        panels,
    engine::ResMut<data::GlassStateRuntime> runtime) {
  logging::print_line("Zooming out camera");
  engine::Transform* camera = cameras.single();
  if (camera == nullptr || panels.empty()) return;
  glm::vec3 sum(0.0f);
  for (const engine::Transform& panel : panels)
    sum += panel.translation;
  const glm::vec3 mean = sum / static_cast<float>(panels.size());
  camera->translation = mean + glm::vec3(0.0f, 0.0f, zoom_out_distance);
  // Else the next head position puts the camera back where it stood.
  runtime->six_dof_origin = runtime->six_dof_position.value_or(glm::vec3(0.0f));
  runtime->six_dof_base_translation = camera->translation;
}

void observe_update_camera_fov_trigger(
    engine::On<data::UpdateCameraFovTrigger> trigger, FovRecords records,
    engine::Res<common_kvo::CliArgs> cli,
    engine::Query<engine::Projection&, engine::With<engine::Camera3d>> projections,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes, FovPanels panels, FovReport report) {
  const float fov = trigger->degrees;
  if (!std::isfinite(fov) || fov <= 0.0f || fov >= 180.0f) {
    manager_log().warn("Camera field of view {} refused: it must lie above 0 and below 180", fov);
    return;
  }
  const float old = records.laid_out->degrees;
  const float ratio = std::abs(old) <= flt_epsilon ? 1.0f : fov / old;
  records.laid_out->degrees = fov;
  (void)records.settings->update(
      [fov](persistent_resources::AppSettings& app) { app.camera_fov_angle = fov; });

  for (engine::Projection& projection : projections) {
    if (engine::PerspectiveProjection* perspective = projection.perspective())
      perspective->fov = fov * degrees_to_radians;
  }

  std::vector<ResizedPanel> resized;
  resized.reserve(panels.size());
  for (auto [entity, transform, info, baseline] : panels)
    resized.push_back(
        {transform.translation, capture_targets::panel_size(info.rendering_window, fov)});
  if (!resized.empty()) {
    const bool native = cli->use_native_3dof;
    respace_rows(resized, native ? Gaps{0.01f, 0.02f} : Gaps{0.05f, 0.1f},
                 native ? std::nullopt : std::optional<float>(ratio));
    std::size_t i = 0;
    for (auto [entity, transform, info, baseline] : panels) {
      const ResizedPanel& panel = resized[i++];
      const glm::vec2 change = glm::abs(panel.size - info.panel_size);
      if (change.x >= flt_epsilon || change.y >= flt_epsilon) {
        info.panel_size = panel.size;
        meshes->insert(info.mesh,
                       data::build_curved_panel_mesh(panel.size.x, panel.size.y, info.curvature));
      }
      transform.translation = panel.position;
      if (baseline != nullptr) {
        *baseline = {panel.size.x, panel.size.y, panel.position.x, panel.position.y,
                     panel.position.z};
      }
    }
  }

  if (report.glass_state && trigger->report) {
    report.messages.write(ipc_messages::client_message::GlassesSettingsChanged{
        common_kvo::GlassesSettingsUpdate{fov, (**report.glass_state).get()}});
  }
}

}  // namespace orvale::plugins::rendering_window_manager
