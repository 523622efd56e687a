#include <cmath>

#include "native_wire/devices.h"
#include "native_wire/rendering_window.h"

namespace tarn::native {
namespace {

constexpr std::uint32_t kDefaultRefreshRate = 60;

template <class T>
void replace(T& field, const std::optional<T>& change) {
  if (change) field = *change;
}

std::uint16_t little_endian_16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

RenderingWindowProperties RenderingWindowProperties::copy_with(const Changes& changes) const {
  RenderingWindowProperties copy = *this;
  replace(copy.enabled, changes.enabled);
  replace(copy.capture_resolution, changes.capture_resolution);
  replace(copy.capture_fps, changes.capture_fps);
  return copy;
}

RenderingWindow RenderingWindow::copy_with(const Changes& changes) const {
  RenderingWindow copy = *this;
  replace(copy.window_type, changes.window_type);
  replace(copy.properties, changes.properties);
  if (changes.pipewire_node_id) copy.pipewire_node_id = changes.pipewire_node_id;
  return copy;
}

VirtualDisplayConfig RenderingWindow::to_virtual_display_config(std::string name) const {
  std::uint32_t refresh_rate = kDefaultRefreshRate;
  if (const auto* display = std::get_if<rendering_window_type::Display>(&window_type)) {
    // Cut toward zero; a rate the driver cannot hold falls back to the default.
    const double whole = std::trunc(display->refresh_rate);
    if (whole >= 1 && whole <= 4294967295.0) refresh_rate = static_cast<std::uint32_t>(whole);
  }
  return VirtualDisplayConfig{
      .width = width, .height = height, .refresh_rate = refresh_rate, .name = std::move(name)};
}

VirtualDisplayConfig build_virtual_display_config(std::uint32_t width, std::uint32_t height,
                                                  std::string name) {
  return VirtualDisplayConfig{.width = width,
                              .height = height,
                              .refresh_rate = kDefaultRefreshRate,
                              .name = std::move(name)};
}

std::string string_value(Resolution resolution, std::string_view captured_text) {
  switch (resolution) {
    case Resolution::r480P:
      return "480p";
    case Resolution::r720P:
      return "720p";
    case Resolution::r1080P:
      return "1080p";
    case Resolution::r1440P:
      return "1440p";
    case Resolution::r2160P:
      return "2160p";
    case Resolution::r4320P:
      return "4320p";
    case Resolution::captured:
      break;
  }
  return std::string(captured_text);
}

std::optional<GamepadRemoteData> GamepadRemoteData::decode(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < 12) return std::nullopt;
  const auto axis = [&](std::size_t at) {
    return static_cast<std::int16_t>(little_endian_16(datagram, at));
  };
  return GamepadRemoteData{{.buttons = little_endian_16(datagram, 0),
                            .left_trigger = datagram[2],
                            .right_trigger = datagram[3],
                            .thumb_lx = axis(4),
                            .thumb_ly = axis(6),
                            .thumb_rx = axis(8),
                            .thumb_ry = axis(10)}};
}

}  // namespace tarn::native
