#pragma once

// The record of the virtual displays made, one file of the storage folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "desktop/geometry.h"
#include "desktop/virtual_monitors.h"
#include "json/describe.h"

namespace brisel {

// One display made, as the record keeps it.
struct MadeDisplay {
  std::uint32_t id = 0;
  std::string friendly_name;
  std::uint32_t refresh_rate = 0;
  desktop::VirtualMonitor monitor;  // on Wayland the connector, its area when it was made
  std::optional<std::uint32_t> pipewire_node_id;  // the stream that keeps it, on Wayland
};

struct VirtualDisplayRecord {
  std::string x_display;      // the DISPLAY the monitors are on (WAYLAND_DISPLAY on Wayland)
  desktop::Dimensions floor;  // the X screen before the first of them was made
  std::vector<MadeDisplay> displays;
};

inline constexpr std::string_view kVirtualDisplaysName = "virtual_displays";

}  // namespace brisel

template <>
struct json::Describe<desktop::Dimensions> {
  static constexpr std::string_view name = "Dimensions";
  static constexpr auto fields = std::tuple{json::field("width", &desktop::Dimensions::width),
                                            json::field("height", &desktop::Dimensions::height)};
};

template <>
struct json::Describe<desktop::Area> {
  using T = desktop::Area;
  static constexpr std::string_view name = "Area";
  static constexpr auto fields =
      std::tuple{json::field("x", &T::x), json::field("y", &T::y), json::field("width", &T::width),
                 json::field("height", &T::height)};
};

template <>
struct json::Describe<desktop::VirtualMonitor> {
  using T = desktop::VirtualMonitor;
  static constexpr std::string_view name = "VirtualMonitor";
  static constexpr auto fields =
      std::tuple{json::field("name", &T::name), json::field("area", &T::area)};
};

template <>
struct json::Describe<brisel::MadeDisplay> {
  using T = brisel::MadeDisplay;
  static constexpr std::string_view name = "MadeDisplay";
  static constexpr auto fields =
      std::tuple{json::field("id", &T::id), json::field("friendly_name", &T::friendly_name),
                 json::field("refresh_rate", &T::refresh_rate), json::field("monitor", &T::monitor),
                 json::field("pipewire_node_id", &T::pipewire_node_id)};
};

template <>
struct json::Describe<brisel::VirtualDisplayRecord> {
  using T = brisel::VirtualDisplayRecord;
  static constexpr std::string_view name = "VirtualDisplayRecord";
  static constexpr auto fields =
      std::tuple{json::field("x_display", &T::x_display), json::field("floor", &T::floor),
                 json::field("displays", &T::displays)};
};
