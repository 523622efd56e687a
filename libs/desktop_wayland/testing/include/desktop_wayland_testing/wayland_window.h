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

// What the window says of the pointer besides its presses.
enum class PointerReports { entry, entry_and_moves };

// Until the session's first monitor shows the colour in every corner (a window of it is full
// screen and drawn), watched through a screen cast; false when the capture fails.
bool wait_until_full_screen(Bgr colour);

class WaylandWindow {
 public:
  // A GTK 4 window of the CSS colour, full screen on the session's monitor; returns once it is
  // mapped. Throws std::runtime_error when it does not come up.
  explicit WaylandWindow(std::string_view colour, PointerReports reports = PointerReports::entry);
  // One that alternates between the two colours on every frame it draws.
  WaylandWindow(std::string_view colour, std::string_view second);
  // One of the size, undecorated, where Mutter places it.
  WaylandWindow(std::string_view colour, std::uint32_t width, std::uint32_t height);

  // After "shown", the pointer's entry as a line "entered <x> <y>", each press as
  // "pressed <button> <x> <y>" and, when asked, each move as "moved <x> <y>" on its standard
  // output.
  platform::testing::ChildProcess& process() { return process_; }

 private:
  explicit WaylandWindow(const std::vector<std::string>& script_arguments);

  platform::testing::ChildProcess process_;
};

}  // namespace desktop_wayland::testing
