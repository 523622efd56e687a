#include "monitors/display_state.h"

#include <algorithm>
#include <cmath>

#include "bus/calls.h"
#include "desktop/virtual_monitors.h"

namespace desktop_wayland {
namespace {

constexpr bus::Method get_current_state{"org.gnome.Mutter.DisplayConfig",
                                        "/org/gnome/Mutter/DisplayConfig",
                                        "org.gnome.Mutter.DisplayConfig", "GetCurrentState"};

using Read = std::expected<void, std::string>;

Read checked(int r) {
  if (r < 0) return std::unexpected("a malformed display state: " + bus::errno_text(r));
  return {};
}

// Reads the structures of an array of `contents` ("(...)") one by one, `entry` inside each.
template <typename Entry>
Read read_array(sd_bus_message* m, std::string_view contents, Entry entry) {
  const std::string array(contents);
  const std::string fields(contents.substr(1, contents.size() - 2));
  if (auto r = checked(sd_bus_message_enter_container(m, 'a', array.c_str())); !r) return r;
  for (;;) {
    const int entered = sd_bus_message_enter_container(m, 'r', fields.c_str());
    if (auto r = checked(entered); !r) return r;
    if (entered == 0) break;
    if (auto r = entry(); !r) return r;
    if (auto r = checked(sd_bus_message_exit_container(m)); !r) return r;
  }
  return checked(sd_bus_message_exit_container(m));
}

// (ssss): the connector, then vendor, product and serial, which are not kept.
Read read_monitor_spec(sd_bus_message* m, std::string& connector) {
  const char* name = nullptr;
  const char* ignored = nullptr;
  if (auto r = checked(sd_bus_message_read(m, "(ssss)", &name, &ignored, &ignored, &ignored)); !r) {
    return r;
  }
  connector = name;
  return {};
}

// (siiddada{sv}): a mode, kept when it is current.
Read read_mode(sd_bus_message* m, PhysicalMonitor& monitor) {
  const char* id = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  double refresh = 0.0;
  double preferred_scale = 1.0;
  if (auto r = checked(
          sd_bus_message_read(m, "siidd", &id, &width, &height, &refresh, &preferred_scale));
      !r) {
    return r;
  }
  if (auto r = checked(sd_bus_message_skip(m, "ad")); !r) return r;
  int current = 0;
  auto read = bus::read_dictionary(m, [&](std::string_view key, sd_bus_message* v) {
    return key == "is-current" && bus::read_variant(v, 'b', &current);
  });
  if (!read) return read;
  if (current != 0) {
    monitor.width = width;
    monitor.height = height;
    monitor.refresh_rate = refresh;
  }
  return {};
}

Read read_monitor(sd_bus_message* m, DisplayState& state) {
  PhysicalMonitor monitor;
  if (auto r = read_monitor_spec(m, monitor.connector); !r) return r;
  if (auto r = read_array(m, "(siiddada{sv})", [&] { return read_mode(m, monitor); }); !r) {
    return r;
  }
  auto read = bus::read_dictionary(m, [&](std::string_view key, sd_bus_message* v) {
    const char* name = nullptr;
    if (key != "display-name" || !bus::read_variant(v, 's', &name)) return false;
    monitor.display_name = name;
    return true;
  });
  if (!read) return read;
  state.monitors.push_back(std::move(monitor));
  return {};
}

Read read_logical_monitor(sd_bus_message* m, DisplayState& state) {
  LogicalMonitor logical;
  int primary = 0;
  if (auto r = checked(sd_bus_message_read(m, "iidub", &logical.x, &logical.y, &logical.scale,
                                           &logical.transform, &primary));
      !r) {
    return r;
  }
  logical.primary = primary != 0;
  auto connectors = read_array(m, "(ssss)", [&] {
    // read_array has entered the structure; its fields are read here.
    const char* name = nullptr;
    const char* ignored = nullptr;
    if (auto r = checked(sd_bus_message_read(m, "ssss", &name, &ignored, &ignored, &ignored)); !r) {
      return r;
    }
    logical.connectors.emplace_back(name);
    return Read{};
  });
  if (!connectors) return connectors;
  if (auto r = checked(sd_bus_message_skip(m, "a{sv}")); !r) return r;
  state.logical_monitors.push_back(std::move(logical));
  return {};
}

}  // namespace

std::expected<DisplayState, std::string> read_display_state(sd_bus* bus) {
  auto reply = bus::call(bus, get_current_state, "");
  if (!reply) return std::unexpected(reply.error());
  sd_bus_message* m = reply->get();
  DisplayState state;
  std::uint32_t serial = 0;
  if (auto r = checked(sd_bus_message_read(m, "u", &serial)); !r) {
    return std::unexpected(r.error());
  }
  auto read = read_array(m, "((ssss)a(siiddada{sv})a{sv})", [&] { return read_monitor(m, state); });
  if (read) {
    read = read_array(m, "(iiduba(ssss)a{sv})", [&] { return read_logical_monitor(m, state); });
  }
  if (read) {
    read = bus::read_dictionary(m, [&](std::string_view key, sd_bus_message* v) {
      std::uint32_t mode = 0;
      if (key != "layout-mode" || !bus::read_variant(v, 'u', &mode)) return false;
      state.logical_layout = mode == 1;
      return true;
    });
  }
  if (!read) return std::unexpected(read.error());
  return state;
}

std::vector<desktop::MonitorInfo> monitors_of(const DisplayState& state) {
  std::vector<desktop::MonitorInfo> result;
  for (const LogicalMonitor& logical : state.logical_monitors) {
    for (const std::string& connector : logical.connectors) {
      auto physical = std::ranges::find(state.monitors, connector, &PhysicalMonitor::connector);
      if (physical == state.monitors.end() || physical->width <= 0 || physical->height <= 0) {
        continue;
      }
      const bool quarter_turned = logical.transform % 2 == 1;
      double width = quarter_turned ? physical->height : physical->width;
      double height = quarter_turned ? physical->width : physical->height;
      const bool sane_scale = std::isfinite(logical.scale) && logical.scale > 0.0;
      const double scale = sane_scale ? logical.scale : 1.0;
      if (state.logical_layout) {
        width /= scale;
        height /= scale;
      }
      result.push_back({
          .device_name = connector,
          .friendly_name = physical->display_name.empty() ? connector : physical->display_name,
          .id = desktop::virtual_monitor_id(connector),
          .x = logical.x,
          .y = logical.y,
          .width = static_cast<std::uint32_t>(std::lround(width)),
          .height = static_cast<std::uint32_t>(std::lround(height)),
          .rotation = static_cast<float>(logical.transform % 4 * 90),
          .scale_factor = static_cast<float>(scale),
          .refresh_rate = std::isfinite(physical->refresh_rate)
                              ? static_cast<float>(std::round(physical->refresh_rate))
                              : 0.0f,
          .is_primary = logical.primary,
      });
    }
  }
  return result;
}

}  // namespace desktop_wayland
