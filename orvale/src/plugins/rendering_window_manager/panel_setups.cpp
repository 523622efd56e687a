#include "plugins/rendering_window_manager/panel_setups.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "capture_targets/panel_size.h"
#include "data/curved_panel_mesh.h"
#include "json/json.h"
#include "logging/print_line.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/rendering_window_manager/grid_layout.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

constexpr float flt_epsilon = 1.1920929e-07f;

engine::Transform transform_of(const CellPlacement& placement) {
  return engine::Transform{placement.translation, placement.rotation, placement.scale};
}

NativeViewportBaseline baseline_of(const CellPlacement& placement, glm::vec2 panel) {
  return {panel.x, panel.y, placement.translation.x, placement.translation.y,
          placement.translation.z};
}

GridStyle style_of(float base_size, const common_kvo::CliArgs& cli, const GridStyleInputs& grid) {
  return {.base_size = base_size,
          .curvature = grid.curvature->value,
          .gap = grid.gap->value,
          .native_3dof = cli.use_native_3dof,
          .basic = grid.args->basic_mode};
}

void rebuild_mesh(engine::Assets<engine::Mesh>& meshes, const data::VideoRendererInfo& info) {
  meshes.insert(info.mesh, data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y,
                                                         info.curvature));
}

}  // namespace

std::int32_t usable_columns(std::int32_t columns) {
  if (columns >= 1) return columns;
  manager_log().warn("A grid of {} columns is laid out in 1 column", columns);
  return 1;
}

void observe_activate_fixed_display_setup_trigger(
    engine::On<data::ActivateFixedDisplaySetupTrigger> trigger, engine::Commands commands,
    PanelStores stores, FixedSetupPanels panels, PanelArrangement arrangement, GridStyleInputs grid,
    PanelCaptureSources sources) {
  std::vector<common_kvo::RenderingWindow> windows = trigger->windows;
  const auto [rows, columns] = trigger->row_column;
  logging::print_line(fmt::format("Activating Fixed Display Setup: ({}, {})", rows, columns));
  logging::print_line(fmt::format("Initial Rendering Monitors: {}", json::debug_text(windows)));
  const float base_size = arrangement.settings->get().camera_fov_angle;
  const common_kvo::CliArgs& cli = *arrangement.cli;

  std::unordered_map<std::uint32_t, engine::Entity> existing;
  for (auto [entity, transform, info] : panels)
    existing.emplace(info.rendering_window.id, entity);
  const std::size_t listed = windows.size();
  for (auto [entity, transform, info] : panels) {
    const std::uint32_t id = info.rendering_window.id;
    const auto end = windows.begin() + static_cast<std::ptrdiff_t>(listed);
    if (std::find_if(windows.begin(), end, [id](const auto& w) { return w.id == id; }) != end)
      continue;
    logging::print_line(fmt::format("Adding existing monitor {} to grid arrangement", id));
    windows.push_back(info.rendering_window);
  }

  const auto count = static_cast<std::int32_t>(windows.size());
  const std::int32_t used_columns = count > 0 ? std::min(count, usable_columns(columns)) : 0;
  logging::print_line(fmt::format("Arranging {} monitors in grid", count));
  const GridStyle style = style_of(base_size, cli, grid);
  const PanelCapture capture = sources.capture();
  for (std::int32_t i = 0; i < count; ++i) {
    const common_kvo::RenderingWindow& window = windows[static_cast<std::size_t>(i)];
    const CellPlacement placement = grid_cell_placement(
        style, {.index = i, .displays = count, .columns = used_columns}, window);
    const glm::vec2 panel = capture_targets::panel_size(window, base_size);
    const auto found = existing.find(window.id);
    if (found == existing.end()) {
      logging::print_line(fmt::format("Creating new monitor {} at grid position", window.id));
      PanelParts parts = start_display_capture_for_monitor(base_size, placement.curvature,
                                                           std::nullopt, stores, capture, window);
      engine::EntityCommands spawned =
          spawn_display_panel(commands, std::move(parts), transform_of(placement));
      if (cli.use_native_3dof) spawned.insert(baseline_of(placement, panel));
      continue;
    }
    logging::print_line(fmt::format("Rearranging existing monitor {} to grid position", window.id));
    engine::EntityCommands moved = commands.entity(found->second);
    moved.insert(transform_of(placement));
    if (cli.use_native_3dof) {
      moved.insert(baseline_of(placement, panel));
    } else {
      moved.remove<NativeViewportBaseline>();
    }
    if (!grid.args->basic_mode) continue;
    auto [entity, transform, info] = *panels.get(found->second);
    if (std::abs(info.curvature - placement.curvature) > flt_epsilon) {
      info.curvature = placement.curvature;
      rebuild_mesh(*stores.meshes, info);
    }
  }
  logging::print_line(fmt::format("Grid setup completed with {} monitors", count));
  after_panels_arranged(commands, arrangement);
}

void observe_relayout_basic_mode_grid_trigger(engine::On<data::RelayoutBasicModeGridTrigger>,
                                              engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                                              RelayoutPanels panels, PanelArrangement arrangement,
                                              GridStyleInputs grid) {
  if (!grid.args->basic_mode || panels.empty()) return;
  const common_kvo::CliArgs& cli = *arrangement.cli;
  const auto count = static_cast<std::int32_t>(panels.size());
  const std::int32_t columns = usable_columns(cli.fixed_row_column ? cli.fixed_row_column->second
                                                                   : grid_shape(count).columns);
  const float base_size = arrangement.settings->get().camera_fov_angle;
  const GridStyle style = style_of(base_size, cli, grid);

  bool baselines_changed = false;
  std::int32_t i = 0;
  for (auto [transform, info, baseline] : panels) {
    const CellPlacement placement = grid_cell_placement(
        style, {.index = i++, .displays = count, .columns = std::min(count, columns)},
        info.rendering_window);
    info.curvature = placement.curvature;
    if (baseline == nullptr) {
      transform = transform_of(placement);
      rebuild_mesh(*meshes, info);
      continue;
    }
    transform.rotation = placement.rotation;
    *baseline =
        baseline_of(placement, capture_targets::panel_size(info.rendering_window, base_size));
    baselines_changed = true;
  }
  if (!baselines_changed) return;
  arrangement.fit.set_changed();
  arrangement.fit->last_fit.reset();
}

void observe_activate_orvale_display_setup_trigger(
    engine::On<data::ActivateOrvaleDisplaySetupTrigger> trigger, engine::Commands commands,
    PanelStores stores, PanelArrangement arrangement, PanelCaptureSources sources) {
  std::vector<common_kvo::RenderingWindow> left = trigger->windows;
  const float base_size = arrangement.settings->get().camera_fov_angle;
  const PanelCapture capture = sources.capture();
  for (const common_kvo::ArDisplaySetupState& state : trigger->states) {
    if (left.empty()) break;
    auto chosen = std::ranges::find_if(left, [&state](const common_kvo::RenderingWindow& w) {
      return w.width == state.rendering_window.width && w.height == state.rendering_window.height;
    });
    if (chosen == left.end()) chosen = std::prev(left.end());
    const common_kvo::RenderingWindow window = *chosen;
    left.erase(chosen);
    PanelParts parts = start_display_capture_for_monitor(
        base_size, state.curvature, state.corner_radius, stores, capture, window);
    spawn_display_panel(commands, std::move(parts),
                        engine::Transform{state.transform.translation, state.transform.rotation,
                                          state.transform.scale});
  }
  after_panels_arranged(commands, arrangement);
}

void observe_reset_displays_trigger(
    engine::On<data::ResetDisplaysTrigger>,
    engine::Query<const data::VideoRendererInfo&, engine::With<data::GpuVideoRenderer>> panels,
    engine::Commands commands, engine::Res<common_kvo::CliArgs> cli) {
  logging::print_line("Resetting displays");
  std::vector<common_kvo::RenderingWindow> windows;
  windows.reserve(panels.size());
  for (const data::VideoRendererInfo& info : panels)
    windows.push_back(info.rendering_window);
  GridShape shape = grid_shape(static_cast<std::int32_t>(windows.size()));
  if (cli->fixed_row_column) shape = {cli->fixed_row_column->first, cli->fixed_row_column->second};
  logging::print_line(
      fmt::format("Resetting displays with {} rows and {} columns", shape.rows, shape.columns));
  commands.trigger(
      data::ActivateFixedDisplaySetupTrigger{std::move(windows), {shape.rows, shape.columns}});
}

}  // namespace orvale::plugins::rendering_window_manager
