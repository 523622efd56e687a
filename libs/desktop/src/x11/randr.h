#pragma once

// Owning handles for the RandR replies and the lookups the monitor and display-settings code
// share.

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <string>

namespace desktop::x11 {

struct ScreenResourcesDeleter {
  void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputInfoDeleter {
  void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct CrtcInfoDeleter {
  void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
struct MonitorsDeleter {
  void operator()(XRRMonitorInfo* m) const { XRRFreeMonitors(m); }
};

using ScreenResources = std::unique_ptr<XRRScreenResources, ScreenResourcesDeleter>;
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputInfoDeleter>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, CrtcInfoDeleter>;
using Monitors = std::unique_ptr<XRRMonitorInfo, MonitorsDeleter>;

// Empty when the server lacks RandR 1.5 (monitors); else the reason.
std::string randr_missing(Display* display);

const XRRModeInfo* find_mode(const XRRScreenResources& resources, RRMode mode);

inline std::string output_name(const XRROutputInfo& output) {
  return std::string(output.name, static_cast<std::size_t>(output.nameLen));
}

// The friendly name from the output's EDID, or empty.
std::string edid_name(Display* display, RROutput output);

}  // namespace desktop::x11
