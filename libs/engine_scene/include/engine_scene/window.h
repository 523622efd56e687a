#pragma once

// Windows and monitors as plain data. Each window is an entity with a `Window` (the primary one
// also has `PrimaryWindow`); each monitor is an entity with a `Monitor`. The windowed runner
// creates the real windows from these components, applies later changes to them (title, mode,
// position, cursor icon) and fills in what the system reports: sizes, scale factor, cursor
// position, focus, the monitors, and the messages below. Headless, they are only data.

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/entity.h"

namespace engine {

class App;

// Which monitor a window goes to.
struct MonitorSelection {
  enum class Kind { current, primary, index, entity };
  Kind kind = Kind::current;
  std::size_t index = 0;  // with Kind::index: in the order of the monitor entities
  Entity monitor;         // with Kind::entity

  static MonitorSelection current() { return {}; }
  static MonitorSelection primary() { return {Kind::primary}; }
  static MonitorSelection at_index(std::size_t index) { return {Kind::index, index}; }
  static MonitorSelection of(Entity monitor) { return {Kind::entity, 0, monitor}; }
  friend bool operator==(const MonitorSelection&, const MonitorSelection&) = default;
};

struct WindowMode {
  enum class Kind { windowed, borderless_fullscreen };
  Kind kind = Kind::windowed;
  MonitorSelection monitor;  // with borderless_fullscreen

  static WindowMode windowed() { return {}; }
  static WindowMode borderless_fullscreen(MonitorSelection monitor) {
    return {Kind::borderless_fullscreen, monitor};
  }
  friend bool operator==(const WindowMode&, const WindowMode&) = default;
};

struct WindowPosition {
  enum class Kind { automatic, centered, at };
  Kind kind = Kind::automatic;
  glm::ivec2 physical{0};    // with Kind::at: the top-left corner on the desktop
  MonitorSelection monitor;  // with Kind::centered

  static WindowPosition at(glm::ivec2 physical) { return {Kind::at, physical}; }
  static WindowPosition centered(MonitorSelection monitor) { return {Kind::centered, {}, monitor}; }
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// Physical pixels and the factor to logical ones (logical = physical / scale factor, the
// override's when one is set; the system's factor is kept beside it).
struct WindowResolution {
  std::uint32_t physical_width = 1280;
  std::uint32_t physical_height = 720;
  float scale_factor = 1.0f;
  std::optional<float> scale_factor_override;

  float scale() const { return scale_factor_override.value_or(scale_factor); }
  float width() const { return static_cast<float>(physical_width) / scale(); }
  float height() const { return static_cast<float>(physical_height) / scale(); }
  friend bool operator==(const WindowResolution&, const WindowResolution&) = default;
};

// Where a window stays among the others.
enum class WindowLevel { normal, always_on_top };

struct Window {
  std::string title = "app";
  WindowResolution resolution;
  WindowPosition position;
  WindowMode mode;
  bool visible = true;
  bool decorations = true;
  bool resizable = true;
  bool cursor_visible = true;
  WindowLevel level = WindowLevel::normal;
  // Requests the runner carries out once and clears: the cursor moved to a logical position of
  // the window, and the keyboard focus given to the window.
  std::optional<glm::vec2> cursor_warp;
  bool focus_requested = false;
  // Written by the runner.
  bool focused = false;
  std::optional<glm::vec2> cursor_position;  // logical pixels from the top-left; empty outside
};

struct PrimaryWindow {};

enum class SystemCursorIcon { default_arrow, pointer, grab, grabbing, move, crosshair, text, wait };

// The cursor shown over a window entity.
struct CursorIcon {
  SystemCursorIcon icon = SystemCursorIcon::default_arrow;
  friend bool operator==(const CursorIcon&, const CursorIcon&) = default;
};

struct Monitor {
  std::string name;
  glm::ivec2 physical_position{0};
  glm::uvec2 physical_size{0};
  float scale_factor = 1.0f;
  std::optional<std::uint32_t> refresh_rate_millihertz;
};
struct PrimaryMonitor {};

// Messages written by the runner.
struct WindowCloseRequested {
  Entity window;
};
struct WindowResized {
  Entity window;
  float width = 0;  // logical pixels
  float height = 0;
};
struct WindowMoved {
  Entity window;
  glm::ivec2 position{0};
};
struct WindowScaleFactorChanged {
  Entity window;
  float scale_factor = 1.0f;
};

// Registers the window messages and, when given, spawns the primary window.
struct WindowPlugin {
  std::optional<Window> primary_window = Window{};

  void build(App& app) const;
};

}  // namespace engine
