#include "plugins/rendering_window_manager/display_panels.h"

#include <iostream>
#include <unordered_set>

#include <fmt/format.h>

#include "capture_targets/panel_size.h"
#include "data/input_controllable.h"
#include "json/json.h"
#include "logging/log_target.h"
#include "logging/print_line.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

constexpr float row_gap = 0.2f;

bool is_openxr(const common_kvo::CliArgs& cli) {
  return cli.ar_device &&
         std::holds_alternative<ar_driver_utils::device_kind::OpenXR>(*cli.ar_device);
}

// A panel named twice before the queue is applied goes once, without a report.
void despawn_quietly(engine::Commands& commands, engine::Entity entity) {
  commands.queue([entity](engine::World& world) { (void)world.despawn(entity); });
}

}  // namespace

spdlog::logger& manager_log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::rendering_window_manager");
  return target;
}

void after_panels_arranged(engine::Commands& commands, PanelArrangement& arrangement) {
  arrangement.fit.set_changed();
  if (arrangement.settings->get().auto_sync_monitors) {
    commands.trigger(data::SyncDisplayPositionsTrigger{});
  }
  if (!arrangement.cli->use_native_3dof) {
    commands.trigger(data::ZoomOutCameraTrigger{});
  } else {
    arrangement.fit->last_fit.reset();
  }
}

PanelParts start_display_capture_for_monitor(float base_size, std::optional<float> curvature,
                                             std::optional<float> corner_radius,
                                             PanelStores& stores, const PanelCapture& capture,
                                             const common_kvo::RenderingWindow& window) {
  PanelParts parts;
  parts.info = data::video_renderer_info_for_target(
      stores.images->reserve_handle(), *stores.meshes, window, curvature.has_value(), base_size,
      curvature.value_or(0.0f), capture.targets, std::cout);
  std::cout.flush();
  parts.material = stores.materials->add(
      gpu_panel_material::panel_material(parts.info.panel_size, corner_radius, parts.info.image));
  const auto options =
      capture_targets::capture_options_for(window, capture.targets.find_capture_target(window));
  if (!gpu_capture::register_capture(options, capture.targets, parts.info.image, parts.material,
                                     *stores.registry, capture.slot)) {
    manager_log().warn("GPU capture failed to start for monitor {}", window.name);
  }
  return parts;
}

engine::EntityCommands spawn_display_panel(engine::Commands& commands, PanelParts parts,
                                           const engine::Transform& transform) {
  engine::Mesh3d mesh{parts.info.mesh};
  return commands.spawn(
      std::move(mesh), engine::MeshMaterial3d<GpuPanelMaterial>{std::move(parts.material)},
      transform, data::InputControllableEntity{}, data::GpuVideoRenderer{}, std::move(parts.info));
}

void despawn_display_panel(const data::VideoRendererInfo& info,
                           engine::Assets<engine::Image>& images,
                           engine::Assets<engine::Mesh>& meshes,
                           gpu_capture::GpuCaptureRegistry& registry) {
  images.remove(info.image.id());
  meshes.remove(info.mesh.id());
  gpu_capture::remove_capture(registry, info.image.id());
}

float row_start(std::span<const StandingPanel> standing) {
  const StandingPanel* furthest = nullptr;
  for (const StandingPanel& panel : standing) {
    if (furthest == nullptr || panel.x >= furthest->x) furthest = &panel;
  }
  return furthest == nullptr ? 0.0f : furthest->x + furthest->width + row_gap;
}

std::vector<engine::Transform> panel_transforms(
    std::span<const common_kvo::RenderingWindow> windows,
    const std::unordered_map<std::uint32_t, engine::Transform>& kept, float start, float base_size,
    float z) {
  std::vector<engine::Transform> transforms;
  transforms.reserve(windows.size());
  float x = start;
  for (const common_kvo::RenderingWindow& window : windows) {
    if (const auto found = kept.find(window.id); found != kept.end()) {
      transforms.push_back(found->second);
      continue;
    }
    engine::Transform transform = engine::Transform::from_xyz(x, 0.0f, z);
    transform.rotation = panel_base_orientation();
    transforms.push_back(transform);
    x += capture_targets::panel_size(window, base_size).x + row_gap;
  }
  return transforms;
}

void observe_activate_monitor(engine::On<data::ActivateMonitorTrigger> trigger,
                              engine::Commands commands, PanelStores stores,
                              PanelArrangement arrangement, ActivePanels panels,
                              PanelCaptureSources sources) {
  const std::vector<common_kvo::RenderingWindow> windows = trigger->windows;
  if (windows.empty()) return;
  const float base_size = arrangement.settings->get().camera_fov_angle;
  std::unordered_set<std::uint32_t> ids;
  for (const common_kvo::RenderingWindow& window : windows)
    ids.insert(window.id);

  // The panels of these ids go; the others stay, and the row starts after them.
  std::unordered_map<std::uint32_t, engine::Transform> kept;
  std::vector<StandingPanel> standing;
  for (auto [entity, transform, info] : panels) {
    if (!ids.contains(info.rendering_window.id)) {
      standing.push_back({transform.translation.x, info.panel_size.x});
      continue;
    }
    kept[info.rendering_window.id] = transform;
    despawn_display_panel(info, *stores.images, *stores.meshes, *stores.registry);
    despawn_quietly(commands, entity);
  }
  const std::vector<engine::Transform> transforms = panel_transforms(
      windows, kept, row_start(standing), base_size, is_openxr(*arrangement.cli) ? -5.0f : 0.0f);

  const PanelCapture capture = sources.capture();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    logging::print_line(fmt::format("Activating Monitor: {}", json::debug_text(windows[i])));
    PanelParts parts = start_display_capture_for_monitor(base_size, std::nullopt, std::nullopt,
                                                         stores, capture, windows[i]);
    spawn_display_panel(commands, std::move(parts), transforms[i]);
  }

  if (windows.size() >= 2) after_panels_arranged(commands, arrangement);
}

void observe_deactivate_monitor(engine::On<data::DeactivateMonitorTrigger> trigger,
                                engine::Commands commands,
                                engine::ResMut<engine::Assets<engine::Image>> images,
                                engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                                engine::ResMut<gpu_capture::GpuCaptureRegistry> registry,
                                engine::Query<engine::Entity, const data::VideoRendererInfo&,
                                              engine::With<data::GpuVideoRenderer>>
                                    panels,
                                engine::MessageWriter<engine::AppExit> exits) {
  const std::uint32_t id = trigger->window.id;
  logging::print_line(fmt::format("Monitor Deactivated: {}", id));
  std::size_t left = panels.size();
  for (auto [entity, info] : panels) {
    if (info.rendering_window.id != id) continue;
    logging::print_line(fmt::format("Removing Entity {}", engine::to_string(entity)));
    despawn_display_panel(info, *images, *meshes, *registry);
    despawn_quietly(commands, entity);
    --left;
  }
  if (left > 0) return;
  logging::print_line("No Window to render, Closing Orvale");
  exits.write(engine::AppExit::success());
}

}  // namespace orvale::plugins::rendering_window_manager
