#include "desktop_wayland_testing/wayland_window.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace desktop_wayland::testing {

Bgr texel_at(const desktop::SharedCaptureTexture& texture, std::uint32_t x, std::uint32_t y) {
  if (x >= texture.width() || y >= texture.height()) throw std::out_of_range("texel outside");
  const std::byte* texel = &texture.pixels()[(std::size_t{y} * texture.width() + x) * 4];
  return {std::to_integer<std::uint8_t>(texel[0]), std::to_integer<std::uint8_t>(texel[1]),
          std::to_integer<std::uint8_t>(texel[2])};
}

WaylandWindow::WaylandWindow(std::string_view colour)
    : WaylandWindow(std::vector<std::string>{std::string(colour)}) {}

WaylandWindow::WaylandWindow(std::string_view colour, std::string_view second)
    : WaylandWindow(std::vector<std::string>{std::string(colour), std::string(second)}) {}

WaylandWindow::WaylandWindow(std::string_view colour, std::uint32_t width, std::uint32_t height)
    : WaylandWindow(std::vector<std::string>{
          "--size", std::to_string(width) + "x" + std::to_string(height), std::string(colour)}) {}

WaylandWindow::WaylandWindow(const std::vector<std::string>& arguments)
    // Debian's Python, which has the GTK bindings; drawn in shared memory, without GL.
    : process_("/usr/bin/python3",
               [&] {
                 std::vector<std::string> all{TARN_WAYLAND_WINDOW_SCRIPT};
                 all.insert(all.end(), arguments.begin(), arguments.end());
                 return all;
               }(),
               {{"GDK_BACKEND", "wayland"}, {"GSK_RENDERER", "cairo"}}) {
  if (!process_.wait_for_output("shown\n", std::chrono::seconds(60))) {
    throw std::runtime_error("the Wayland window did not come up: " + process_.standard_error());
  }
}

}  // namespace desktop_wayland::testing
