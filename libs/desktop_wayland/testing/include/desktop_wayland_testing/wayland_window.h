#pragma once

// Test support inside a headless GNOME session: a full-screen Wayland window of one colour that
// reports the button presses it gets, and the colour of a captured texel.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/shared_capture_texture.h"
#include "platform_testing/child_process.h"

namespace desktop_wayland::testing {

struct Bgr {
  std::uint8_t b = 0, g = 0, r = 0;
  bool operator==(const Bgr&) const = default;
};
inline constexpr Bgr red{0, 0, 255};

// The blue, green and red bytes of the texel at (x, y).
Bgr texel_at(const desktop::SharedCaptureTexture& texture, std::uint32_t x, std::uint32_t y);

class WaylandWindow {
 public:
  // A GTK 4 window of the CSS colour, full screen on the session's monitor; returns once it is
  // mapped. Throws std::runtime_error when it does not come up.
  explicit WaylandWindow(std::string_view colour);
  // One that alternates between the two colours on every frame it draws.
  WaylandWindow(std::string_view colour, std::string_view second);
  // One of the size, undecorated, where Mutter places it.
  WaylandWindow(std::string_view colour, std::uint32_t width, std::uint32_t height);

  // After "shown", the pointer's entry as a line "entered <x> <y>" and each press as
  // "pressed <button> <x> <y>" on its standard output.
  platform::testing::ChildProcess& process() { return process_; }

 private:
  explicit WaylandWindow(const std::vector<std::string>& arguments);

  platform::testing::ChildProcess process_;
};

}  // namespace desktop_wayland::testing
