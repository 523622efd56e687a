#pragma once

// A monitor or a picked capture target as the UI holds it, and the request for a new virtual
// display.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "native_wire/describe.h"

namespace tarn::native {

enum class Resolution { r480P, r720P, r1080P, r1440P, r2160P, r4320P, captured };
enum class Fps { f30, f60, f75, f90, f120 };

namespace rendering_window_type {
struct Display {
  double rotation = 0;
  double refresh_rate = 0;
  bool is_primary = false;
  friend bool operator==(const Display&, const Display&) = default;
};
struct PickedTarget {
  bool is_window = false;
  friend bool operator==(const PickedTarget&, const PickedTarget&) = default;
};
}  // namespace rendering_window_type

struct RenderingWindowType
    : std::variant<rendering_window_type::Display, rendering_window_type::PickedTarget> {
  using variant::variant;
};

struct RenderingWindowProperties {
  bool enabled = false;
  Resolution capture_resolution = Resolution::r480P;
  Fps capture_fps = Fps::f30;
  friend bool operator==(const RenderingWindowProperties&,
                         const RenderingWindowProperties&) = default;

  struct Changes {
    std::optional<bool> enabled;
    std::optional<Resolution> capture_resolution;
    std::optional<Fps> capture_fps;
  };
  // A copy in which every given field replaces its own.
  RenderingWindowProperties copy_with(const Changes& changes) const;
};

struct VirtualDisplayConfig;

struct RenderingWindow {
  std::uint32_t id = 0;
  std::string name;
  std::string friendly_name;  // the monitor's model name
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 0;
  RenderingWindowType window_type;
  RenderingWindowProperties properties;
  std::optional<std::uint32_t> pipewire_node_id;
  friend bool operator==(const RenderingWindow&, const RenderingWindow&) = default;

  struct Changes {
    std::optional<RenderingWindowType> window_type;
    std::optional<RenderingWindowProperties> properties;
    std::optional<std::uint32_t> pipewire_node_id;
  };
  RenderingWindow copy_with(const Changes& changes) const;

  // A request for a virtual display like this window: its size, and its refresh rate cut to a
  // whole number when it is a display, else 60.
  VirtualDisplayConfig to_virtual_display_config(std::string name) const;
};

// "480p" ... "4320p"; `captured` is the UI's own localised text.
std::string string_value(Resolution resolution, std::string_view captured_text);

// One new virtual display. The third value and the flag mean something to the display driver
// only; the UI always sends 110 and false.
struct VirtualDisplayConfig {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t driver_value = 110;
  bool driver_flag = false;
  std::uint32_t refresh_rate = 0;
  std::string name;
  // The driver's two values take no part.
  friend bool operator==(const VirtualDisplayConfig& a, const VirtualDisplayConfig& b) {
    return a.width == b.width && a.height == b.height && a.refresh_rate == b.refresh_rate &&
           a.name == b.name;
  }
};

// A new display of that size at 60 Hz under `name`.
VirtualDisplayConfig build_virtual_display_config(std::uint32_t width, std::uint32_t height,
                                                  std::string name);

template <>
struct Describe<Resolution> {
  static constexpr std::string_view name = "Resolution";
  static constexpr std::array<std::string_view, 7> members = {
      "r480P", "r720P", "r1080P", "r1440P", "r2160P", "r4320P", "captured"};
};
template <>
struct Describe<Fps> {
  static constexpr std::string_view name = "Fps";
  static constexpr std::array<std::string_view, 5> members = {"f30", "f60", "f75", "f90", "f120"};
};
template <>
struct Describe<rendering_window_type::Display> {
  using T = rendering_window_type::Display;
  static constexpr auto fields = std::tuple{field<wire::F32>("rotation", &T::rotation),
                                            field<wire::F32>("refreshRate", &T::refresh_rate),
                                            field("isPrimary", &T::is_primary)};
};
template <>
struct Describe<rendering_window_type::PickedTarget> {
  static constexpr auto fields =
      std::tuple{field("isWindow", &rendering_window_type::PickedTarget::is_window)};
};
template <>
struct Describe<RenderingWindowType> {
  static constexpr std::string_view name = "RenderingWindowType";
  static constexpr std::array<std::string_view, 2> variants = {"display", "pickedTarget"};
};
template <>
struct Describe<RenderingWindowProperties> {
  using T = RenderingWindowProperties;
  static constexpr std::string_view name = "RenderingWindowProperties";
  static constexpr auto fields =
      std::tuple{field("enabled", &T::enabled), field("captureResolution", &T::capture_resolution),
                 field("captureFps", &T::capture_fps)};
};
template <>
struct Describe<RenderingWindow> {
  using T = RenderingWindow;
  static constexpr std::string_view name = "RenderingWindow";
  static constexpr auto fields = std::tuple{field("id", &T::id),
                                            field("name", &T::name),
                                            field("friendlyName", &T::friendly_name),
                                            field("x", &T::x),
                                            field("y", &T::y),
                                            field("width", &T::width),
                                            field("height", &T::height),
                                            field("scaleFactor", &T::scale_factor),
                                            field("windowType", &T::window_type),
                                            field("properties", &T::properties),
                                            field("pipewireNodeId", &T::pipewire_node_id)};
};
template <>
struct Describe<VirtualDisplayConfig> {
  using T = VirtualDisplayConfig;
  static constexpr std::string_view name = "VirtualDisplayConfig";
  static constexpr auto fields = std::tuple{field("width", &T::width),
                                            field("height", &T::height),
                                            field("driverValue", &T::driver_value),
                                            field("driverFlag", &T::driver_flag),
                                            field("refreshRate", &T::refresh_rate),
                                            field("name", &T::name)};
};

}  // namespace tarn::native
