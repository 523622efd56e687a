#include "plugins/rendering_window_manager/display_sync.h"

#include <algorithm>
#include <iostream>
#include <string>

#include <fmt/format.h>

#include "desktop/rendering_windows.h"
#include "json/json.h"
#include "logging/print_line.h"
#include "plugins/rendering_window_manager/panel_rows.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

constexpr float sync_row_height = 0.1f;

const common_kvo::RenderingWindow* monitor_of(std::span<const common_kvo::RenderingWindow> monitors,
                                              std::uint32_t id) {
  auto found = std::ranges::find(monitors, id, &common_kvo::RenderingWindow::id);
  return found == monitors.end() ? nullptr : &*found;
}

std::string positions_text(std::span<const PanelPosition> panels) {
  std::string text = "[";
  for (const PanelPosition& panel : panels) {
    if (text.size() > 1) text += ", ";
    text += fmt::format("({}, {}, {})", panel.id, panel.x, panel.y);
  }
  return text + "]";
}

std::string rows_text(std::span<const PanelPosition> panels,
                      const std::vector<std::vector<std::size_t>>& rows) {
  std::string text = "[";
  for (const std::vector<std::size_t>& row : rows) {
    if (text.size() > 1) text += ", ";
    std::vector<PanelPosition> members;
    for (std::size_t index : row)
      members.push_back(panels[index]);
    text += positions_text(members);
  }
  return text + "]";
}

}  // namespace

DesktopArrangement arrange_desktop(std::span<const PanelPosition> panels,
                                   const std::vector<std::vector<std::size_t>>& rows,
                                   std::span<const common_kvo::RenderingWindow> monitors) {
  DesktopArrangement arrangement;
  std::int64_t start_x = 0;
  for (const common_kvo::RenderingWindow& monitor : monitors) {
    if (std::ranges::find(panels, monitor.id, &PanelPosition::id) != panels.end()) continue;
    arrangement.positions[common_kvo::display_finder_from_window(monitor)] = {monitor.x, monitor.y};
    start_x = std::max(start_x, std::int64_t{monitor.x} + monitor.width);
  }

  // Each row's top edge at its tallest monitor, from the bottom row (at 0) up.
  std::vector<std::int64_t> row_top(rows.size(), 0);
  for (std::size_t r = rows.size(); r-- > 0;) {
    if (r + 1 == rows.size()) continue;
    std::int64_t tallest = 0;
    for (std::size_t index : rows[r])
      tallest = std::max<std::int64_t>(tallest, monitor_of(monitors, panels[index].id)->height);
    row_top[r] = row_top[r + 1] - tallest;
  }

  for (std::size_t r = 0; r < rows.size(); ++r) {
    const bool bottom = r + 1 == rows.size();
    std::int64_t x = start_x;
    for (std::size_t index : rows[r]) {
      const common_kvo::RenderingWindow& monitor = *monitor_of(monitors, panels[index].id);
      const std::int64_t y = bottom ? 0 : row_top[r + 1] - std::int64_t{monitor.height};
      const SyncedDisplay synced{panels[index], static_cast<std::int32_t>(x),
                                 static_cast<std::int32_t>(y)};
      arrangement.positions[common_kvo::display_finder_from_window(monitor)] = {synced.x, synced.y};
      arrangement.synced.push_back(synced);
      x += monitor.width;
    }
  }
  return arrangement;
}

void observe_sync_display_positions_trigger(
    engine::On<data::SyncDisplayPositionsTrigger>,
    engine::Query<const engine::Transform&, const data::VideoRendererInfo&> panels,
    engine::Res<data::Desktop> desktop) {
  logging::print_line("Syncing display positions");
  const std::vector<common_kvo::RenderingWindow> monitors =
      desktop::get_rendering_windows(*desktop->monitors);
  std::vector<PanelPosition> positions;
  for (auto [transform, info] : panels) {
    const std::uint32_t id = info.rendering_window.id;
    if (monitor_of(monitors, id) == nullptr) {
      logging::print_line(fmt::format("Failed to find display for entity: {}", id));
      continue;
    }
    positions.push_back({id, transform.translation.x, transform.translation.y});
  }
  if (positions.size() < 2) {
    logging::print_line("Not enoughOrvale positions to sync");
    return;
  }
  logging::print_line(fmt::format("Orvale positions: {}", positions_text(positions)));

  std::vector<glm::vec2> places;
  for (const PanelPosition& position : positions)
    places.emplace_back(position.x, position.y);
  const std::vector<std::vector<std::size_t>> rows = group_into_rows(places, sync_row_height);
  logging::print_line(
      fmt::format("Grouped into {} rows: {}", rows.size(), rows_text(positions, rows)));

  const DesktopArrangement arrangement = arrange_desktop(positions, rows, monitors);
  for (const SyncedDisplay& synced : arrangement.synced) {
    logging::print_line(
        fmt::format("Syncing display {} from Orvale ({}, {}) to display position ({}, {})",
                    synced.panel.id, synced.panel.x, synced.panel.y, synced.x, synced.y));
  }
  if (arrangement.positions.empty()) {
    logging::print_line("No display positions to sync");
    return;
  }
  logging::print_line(
      fmt::format("Setting display positions: {}", json::debug_text(arrangement.positions)));
  const bool result =
      desktop::set_display_positions(*desktop->display_settings, arrangement.positions, std::cout);
  logging::print_line(fmt::format("Display positions set result: {}", result));
  for (const common_kvo::RenderingWindow& monitor :
       desktop::get_rendering_windows(*desktop->monitors)) {
    logging::print_line(
        fmt::format("Display position: {} -> {}, {}", monitor.id, monitor.x, monitor.y));
  }
}

}  // namespace orvale::plugins::rendering_window_manager
