#pragma once

// The monitors as rendering windows, and our stand-in for the virtual display driver: displays
// kept in memory that the monitor listing shows in a row right of the desktop's monitors.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "brisel/object.h"
#include "brisel/outcome.h"
#include "desktop/monitors.h"
#include "native_wire/functions.h"
#include "native_wire/rendering_window.h"

namespace brisel {

class VirtualDisplays {
 public:
  static constexpr std::size_t kMostDisplays = 16;
  static constexpr std::uint32_t kLongestSide = 16384;

  // The new display's id; none for a size or rate the driver cannot show, or when it shows
  // kMostDisplays already. Ids never equal a desktop monitor's, which have the high bit set.
  std::optional<std::uint32_t> add(const tarn::native::VirtualDisplayConfig& config);
  std::vector<std::uint32_t> ids() const;
  void remove(std::uint32_t id);
  void remove_all();
  // The displays as monitors, left to right from the right edge of `desktop`.
  std::vector<desktop::MonitorInfo> beside(std::span<const desktop::MonitorInfo> desktop) const;

 private:
  struct Display {
    std::uint32_t id;
    tarn::native::VirtualDisplayConfig config;
  };
  mutable std::mutex mutex_;
  std::vector<Display> displays_;
  std::uint32_t next_id_ = 0x7f000001;
};

// The process's displays, shared by every VirtualDisplay handle and the monitor listing.
VirtualDisplays& virtual_displays();

// The desktop's monitors, then the virtual displays.
Outcome<std::vector<tarn::native::RenderingWindow>> rendering_windows(
    desktop::MonitorSource& desktop, const VirtualDisplays& displays);
// The same with the monitors of the X display named by DISPLAY.
Outcome<std::vector<tarn::native::RenderingWindow>> desktop_rendering_windows();

class VirtualDisplay final : public Object {
 public:
  explicit VirtualDisplay(VirtualDisplays& displays)
      : Object(tarn::native::opaque::VirtualDisplay::name), displays_(displays) {}
  VirtualDisplays& displays() const { return displays_; }

 private:
  VirtualDisplays& displays_;
};

template <>
struct ObjectFor<tarn::native::opaque::VirtualDisplay> {
  using type = VirtualDisplay;
};

}  // namespace brisel
