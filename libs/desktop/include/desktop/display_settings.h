#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/x11_connection.h"

namespace desktop {

// The result of a display-settings change: 0 or above is a success (1: it takes a restart),
// below 0 a failure.
struct DisplayChangeCode {
  std::int32_t value = 0;

  bool failed() const { return value < 0; }
  bool operator==(const DisplayChangeCode&) const = default;
};

namespace display_change {
inline constexpr DisplayChangeCode successful{0};
inline constexpr DisplayChangeCode restart{1};
inline constexpr DisplayChangeCode failed{-1};
inline constexpr DisplayChangeCode bad_mode{-2};
inline constexpr DisplayChangeCode bad_param{-5};
}  // namespace display_change

// DISP_CHANGE(code), as the engine prints a result.
std::string debug_text(DisplayChangeCode code);

struct DisplayDevice {
  std::string name;         // device name, as the monitors' device names
  std::string description;  // device string
  bool attached_to_desktop = false;
};

// The part of a display's mode that positioning reads and changes.
struct DisplayMode {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const DisplayMode&) const = default;
};

class DisplaySettings {
 public:
  virtual ~DisplaySettings() = default;

  // Every display device, in the system's order.
  virtual std::vector<DisplayDevice> list_devices() = 0;
  // The device's current mode; none when it cannot be read.
  virtual std::optional<DisplayMode> current_mode(std::string_view device) = 0;
  // Keeps the device's new position (from `mode`) pending, without applying it.
  virtual DisplayChangeCode stage_position(std::string_view device, const DisplayMode& mode) = 0;
  // Applies every pending position at once and forgets them.
  virtual DisplayChangeCode apply_staged() = 0;
};

// Display positions through RandR CRTCs: the devices are the RandR outputs, attached when
// connected to a CRTC. Applying moves the CRTCs together, shifting the whole layout so that no
// display sits left of or above the screen's origin, and resizes the screen to the layout.
std::expected<std::unique_ptr<DisplaySettings>, std::string> make_xrandr_display_settings(
    std::shared_ptr<X11Connection> connection);

}  // namespace desktop
