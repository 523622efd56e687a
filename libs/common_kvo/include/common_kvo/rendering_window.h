#pragma once

// One capturable display or window as the engine and the UI host exchange it, with its capture
// settings.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/json.h"

namespace common_kvo {

// A capture size preset, by its width; Captured keeps the target's own size.
enum class Resolution { R480p, R720p, R1080p, R1440p, R2160p, R4320p, Captured };

// A capture rate; the rate is the name without its first letter.
enum class Fps { F30, F60, F75, F90, F120 };

namespace window_type {
// A real monitor: rotation in degrees, refresh rate in Hz.
struct Display {
  float rotation = 0;
  float refresh_rate = 0;
  bool is_primary = false;
  friend bool operator==(const Display&, const Display&) = default;
};
// A capture target the user picked: a window, or a display.
struct PickedTarget {
  bool is_window = false;
  friend bool operator==(const PickedTarget&, const PickedTarget&) = default;
};
}  // namespace window_type

struct RenderingWindowType : std::variant<window_type::Display, window_type::PickedTarget> {
  using variant::variant;
};

// Defaults are the settings the monitor listing gives every monitor.
struct RenderingWindowProperties {
  bool enabled = true;
  Resolution capture_resolution = Resolution::R1080p;
  Fps capture_fps = Fps::F60;
  friend bool operator==(const RenderingWindowProperties&,
                         const RenderingWindowProperties&) = default;
};

struct RenderingWindow {
  std::uint32_t id = 0;
  std::string name;  // the device name; displays are matched by it byte for byte
  std::string friendly_name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 1.0;
  RenderingWindowType window_type;
  RenderingWindowProperties properties;
  std::optional<std::uint32_t> pipewire_node_id;
  // Floats compare as numbers, so a record holding a NaN equals nothing, itself included.
  friend bool operator==(const RenderingWindow&, const RenderingWindow&) = default;
};

// The identity by which a display is found again when display positions are synchronised.
struct DisplayFinder {
  std::uint32_t id = 0;
  std::string name;
  friend bool operator==(const DisplayFinder&, const DisplayFinder&) = default;
};

// "30", "60", "75", "90", "120".
std::string_view fps_digits(Fps fps);
std::uint32_t fps_value(Fps fps);
// The preset width in pixels; none for Captured.
std::optional<std::uint32_t> preset_width(Resolution resolution);
DisplayFinder display_finder_from_window(const RenderingWindow& window);

}  // namespace common_kvo

template <>
struct std::hash<common_kvo::DisplayFinder> {
  std::size_t operator()(const common_kvo::DisplayFinder& finder) const noexcept {
    return std::hash<std::string>()(finder.name) * 31 + finder.id;
  }
};

template <>
struct json::Describe<common_kvo::Resolution> {
  static constexpr std::string_view name = "Resolution";
  static constexpr std::array<std::string_view, 7> variants = {
      "R480p", "R720p", "R1080p", "R1440p", "R2160p", "R4320p", "Captured"};
};

template <>
struct json::Describe<common_kvo::Fps> {
  static constexpr std::string_view name = "Fps";
  static constexpr std::array<std::string_view, 5> variants = {"F30", "F60", "F75", "F90", "F120"};
};

template <>
struct json::Describe<common_kvo::window_type::Display> {
  using T = common_kvo::window_type::Display;
  static constexpr auto fields = std::tuple{json::field("rotation", &T::rotation),
                                            json::field("refresh_rate", &T::refresh_rate),
                                            json::field("is_primary", &T::is_primary)};
};

template <>
struct json::Describe<common_kvo::window_type::PickedTarget> {
  static constexpr auto fields =
      std::tuple{json::field("is_window", &common_kvo::window_type::PickedTarget::is_window)};
};

template <>
struct json::Describe<common_kvo::RenderingWindowType> {
  static constexpr std::string_view name = "RenderingWindowType";
  static constexpr std::array<std::string_view, 2> variants = {"Display", "PickedTarget"};
};

template <>
struct json::Describe<common_kvo::RenderingWindowProperties> {
  using T = common_kvo::RenderingWindowProperties;
  static constexpr std::string_view name = "RenderingWindowProperties";
  static constexpr auto fields =
      std::tuple{json::field("enabled", &T::enabled),
                 json::field("capture_resolution", &T::capture_resolution),
                 json::field("capture_fps", &T::capture_fps)};
};

template <>
struct json::Describe<common_kvo::RenderingWindow> {
  using T = common_kvo::RenderingWindow;
  static constexpr std::string_view name = "RenderingWindow";
  static constexpr auto fields = std::tuple{json::field("id", &T::id),
                                            json::field("name", &T::name),
                                            json::field("friendly_name", &T::friendly_name),
                                            json::field("x", &T::x),
                                            json::field("y", &T::y),
                                            json::field("width", &T::width),
                                            json::field("height", &T::height),
                                            json::field("scale_factor", &T::scale_factor),
                                            json::field("window_type", &T::window_type),
                                            json::field("properties", &T::properties),
                                            json::field("pipewire_node_id", &T::pipewire_node_id)};
};

// The finder never travels as JSON; its description serves its debug text.
template <>
struct json::Describe<common_kvo::DisplayFinder> {
  using T = common_kvo::DisplayFinder;
  static constexpr std::string_view name = "DisplayFinder";
  static constexpr auto fields =
      std::tuple{json::field("id", &T::id), json::field("name", &T::name)};
};
