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

bool contains(const renderer::MonitorInfo& info, glm::ivec2 point) {
  return point.x >= info.x && point.x < info.x + info.width && point.y >= info.y &&
         point.y < info.y + info.height;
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
      return entry.entity != engine::Entity{} && entry.info.name == infos[i].name;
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
    entries_.push_back({entity, infos[i]});
  }
  for (const Entry& gone : previous) {
    if (gone.entity != engine::Entity{}) world.despawn(gone.entity);
  }
}

std::optional<std::size_t> MonitorList::resolve(engine::World& world,
                                                const engine::MonitorSelection& selection,
                                                glm::ivec2 window_centre) const {
  using Kind = engine::MonitorSelection::Kind;
  auto number_of = [&](engine::Entity entity) -> std::optional<std::size_t> {
    const auto found = std::ranges::find(entries_, entity, &Entry::entity);
    if (found == entries_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - entries_.begin());
  };
  switch (selection.kind) {
    case Kind::current: {
      const auto under = std::ranges::find_if(
          entries_, [&](const Entry& entry) { return contains(entry.info, window_centre); });
      if (under != entries_.end()) return static_cast<std::size_t>(under - entries_.begin());
      break;
    }
    case Kind::index: {
      std::size_t position = 0;
      for (engine::Entity entity : world.query<engine::Entity, engine::With<engine::Monitor>>()) {
        if (position++ == selection.index) return number_of(entity);
      }
      return std::nullopt;
    }
    case Kind::entity:
      return number_of(selection.monitor);
    case Kind::primary:
      break;
  }
  if (entries_.empty()) return std::nullopt;
  return 0;
}

const renderer::MonitorInfo* MonitorList::info(std::size_t number) const {
  return number < entries_.size() ? &entries_[number].info : nullptr;
}

}  // namespace engine_window
