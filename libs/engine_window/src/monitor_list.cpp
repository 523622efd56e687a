#include "monitor_list.h"

#include <algorithm>

#include <GLFW/glfw3.h>

namespace engine_window {
namespace {

engine::Monitor monitor_component(const renderer::MonitorInfo& info, GLFWmonitor* handle) {
  engine::Monitor monitor{info.name,
                          {info.x, info.y},
                          {static_cast<std::uint32_t>(std::max(info.width, 0)),
                           static_cast<std::uint32_t>(std::max(info.height, 0))}};
  if (handle != nullptr) {
    float x_scale = 1.0f, y_scale = 1.0f;
    glfwGetMonitorContentScale(handle, &x_scale, &y_scale);
    if (x_scale > 0.0f) monitor.scale_factor = x_scale;
    if (const GLFWvidmode* mode = glfwGetVideoMode(handle); mode && mode->refreshRate > 0) {
      monitor.refresh_rate_millihertz = static_cast<std::uint32_t>(mode->refreshRate) * 1000u;
    }
  }
  return monitor;
}

renderer::MonitorInfo area_of(const engine::Monitor& monitor) {
  return {monitor.name, monitor.physical_position.x, monitor.physical_position.y,
          static_cast<int>(monitor.physical_size.x), static_cast<int>(monitor.physical_size.y)};
}

bool contains(const engine::Monitor& monitor, glm::ivec2 point) {
  const glm::ivec2 from = monitor.physical_position;
  const glm::ivec2 size(monitor.physical_size);
  return point.x >= from.x && point.x < from.x + size.x && point.y >= from.y &&
         point.y < from.y + size.y;
}

}  // namespace

void MonitorList::refresh(engine::World& world) {
  const std::vector<renderer::MonitorInfo> infos = renderer::Window::monitors();
  int count = 0;
  GLFWmonitor** handles = glfwGetMonitors(&count);
  std::vector<Entry> previous = std::move(entries_);
  entries_.clear();
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const auto kept = std::ranges::find_if(previous, [&](const Entry& entry) {
      return entry.entity != engine::Entity{} && entry.name == infos[i].name;
    });
    engine::Entity entity;
    if (kept != previous.end()) {
      entity = std::exchange(kept->entity, engine::Entity{});
    } else {
      entity = world.spawn();
    }
    GLFWmonitor* handle = handles != nullptr && static_cast<int>(i) < count ? handles[i] : nullptr;
    world.insert(entity, monitor_component(infos[i], handle));
    if (i == 0) {
      world.insert(entity, engine::PrimaryMonitor{});
    } else {
      world.remove<engine::PrimaryMonitor>(entity);
    }
    entries_.push_back({entity, infos[i].name});
  }
  for (const Entry& gone : previous) {
    if (gone.entity != engine::Entity{}) world.despawn(gone.entity);
  }
}

std::optional<renderer::MonitorInfo> monitor_area(engine::World& world,
                                                  const engine::MonitorSelection& selection,
                                                  glm::ivec2 window_centre) {
  using Kind = engine::MonitorSelection::Kind;
  std::vector<std::pair<engine::Entity, const engine::Monitor*>> monitors;
  for (auto [entity, monitor] : world.query<engine::Entity, const engine::Monitor&>())
    monitors.emplace_back(entity, &monitor);
  if (monitors.empty()) return std::nullopt;
  switch (selection.kind) {
    case Kind::current:
      for (const auto& [entity, monitor] : monitors) {
        if (contains(*monitor, window_centre)) return area_of(*monitor);
      }
      break;
    case Kind::index:
      if (selection.index >= monitors.size()) return std::nullopt;
      return area_of(*monitors[selection.index].second);
    case Kind::entity: {
      const auto found = std::ranges::find(
          monitors, selection.monitor, &std::pair<engine::Entity, const engine::Monitor*>::first);
      if (found == monitors.end()) return std::nullopt;
      return area_of(*found->second);
    }
    case Kind::primary:
      break;
  }
  for (const auto& [entity, monitor] : monitors) {
    if (world.has<engine::PrimaryMonitor>(entity)) return area_of(*monitor);
  }
  return area_of(*monitors.front().second);
}

}  // namespace engine_window
