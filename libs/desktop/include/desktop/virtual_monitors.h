#pragma once

// Monitors of no output over an area of the X screen (RandR 1.5), the X counterpart of a virtual
// display driver: the screen grows to hold each new one right of every monitor and shrinks back
// when they go. X draws windows there, window managers treat them as monitors and a capture of
// the root's area shows them.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "desktop/geometry.h"
#include "desktop/x11_connection.h"

namespace desktop {

// A monitor made here, as the server knows it.
struct VirtualMonitor {
  std::string name;  // the RandR monitor's name
  Area area;
  bool operator==(const VirtualMonitor&) const = default;
};

// A RandR monitor name for a friendly name: ASCII letters, digits, '.', '_' and '-' kept, every
// other run of bytes one '-', at most 48 bytes; "Virtual" when nothing is left.
std::string virtual_monitor_name(std::string_view friendly_name);

// The id the monitor listing gives the monitor of that name (it has no output).
std::uint32_t virtual_monitor_id(std::string_view name);

class VirtualMonitors {
 public:
  // Fails without RandR 1.5 on the connection's server.
  static std::expected<VirtualMonitors, std::string> open(
      std::shared_ptr<X11Connection> connection);

  Dimensions screen_size() const;

  // Makes a monitor of the size right of every monitor, the screen grown to hold it; a name
  // already taken gets "-2", "-3", ... When the screen cannot grow (its maximum, a refusal),
  // the error says why and the desktop is as it was.
  std::expected<VirtualMonitor, std::string> add(std::string_view name, std::uint32_t width,
                                                 std::uint32_t height);

  // Deletes each of `made` that the server still has as it was made (name, area, no output),
  // then shrinks the screen to what the remaining monitors need, never below `floor` nor above
  // its size now.
  std::expected<void, std::string> remove(std::span<const VirtualMonitor> made, Dimensions floor);

 private:
  explicit VirtualMonitors(std::shared_ptr<X11Connection> connection)
      : connection_(std::move(connection)) {}

  std::shared_ptr<X11Connection> connection_;
};

}  // namespace desktop
