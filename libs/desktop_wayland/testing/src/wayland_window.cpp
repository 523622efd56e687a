#include "desktop_wayland_testing/wayland_window.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland/screen_cast_capture.h"

namespace desktop_wayland::testing {

Bgr texel_at(const desktop::SharedCaptureTexture& texture, std::uint32_t x, std::uint32_t y) {
  if (x >= texture.width() || y >= texture.height()) throw std::out_of_range("texel outside");
  const std::byte* texel = &texture.pixels()[(std::size_t{y} * texture.width() + x) * 4];
  return {std::to_integer<std::uint8_t>(texel[0]), std::to_integer<std::uint8_t>(texel[1]),
          std::to_integer<std::uint8_t>(texel[2])};
}

bool wait_until_full_screen(Bgr colour) {
  auto monitors = make_mutter_monitor_source()->list_monitors();
  if (!monitors || monitors->empty()) return false;
  auto ended = run_screen_cast_capture(
      {{}, desktop::display_target(monitors->front()), 30, false}, {},
      [&](desktop::CaptureFrame frame) {
        const std::uint32_t right = frame.width - 1, bottom = frame.height - 1;
        for (auto [x, y] : {std::pair{0u, 0u}, {right, 0u}, {0u, bottom}, {right, bottom}}) {
          if (texel_at(*frame.texture, x, y) != colour) return desktop::FrameHandOff::taken;
        }
        return desktop::FrameHandOff::receiver_gone;
      });
  return ended.has_value();
}

WaylandWindow::WaylandWindow(std::string_view colour, PointerReports reports)
    : WaylandWindow(reports == PointerReports::entry_and_moves
                        ? std::vector<std::string>{"--moves", std::string(colour)}
                        : std::vector<std::string>{std::string(colour)}) {}

WaylandWindow::WaylandWindow(std::string_view colour, std::string_view second)
    : WaylandWindow(std::vector<std::string>{std::string(colour), std::string(second)}) {}

WaylandWindow::WaylandWindow(std::string_view colour, std::uint32_t width, std::uint32_t height)
    : WaylandWindow(std::vector<std::string>{
          "--size", std::to_string(width) + "x" + std::to_string(height), std::string(colour)}) {}

WaylandWindow::WaylandWindow(const std::vector<std::string>& script_arguments)
    // Debian's Python, which has the GTK bindings; drawn in shared memory, without GL.
    : process_("/usr/bin/python3",
               [&] {
                 std::vector<std::string> arguments{TARN_WAYLAND_WINDOW_SCRIPT};
                 arguments.insert(arguments.end(), script_arguments.begin(),
                                  script_arguments.end());
                 return arguments;
               }(),
               {{"GDK_BACKEND", "wayland"}, {"GSK_RENDERER", "cairo"}}) {
  if (!process_.wait_for_output("shown\n", std::chrono::seconds(60))) {
    throw std::runtime_error("the Wayland window did not come up: " + process_.standard_error());
  }
}

}  // namespace desktop_wayland::testing
