#include "desktop/virtual_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

#include "monitors/monitor_facts.h"
#include "monitors/screen_plan.h"
#include "x11/error_trap.h"
#include "x11/properties.h"
#include "x11/randr.h"

namespace desktop {
namespace {

constexpr std::size_t kLongestName = 48;

struct ServerMonitor {
  std::string name;
  Area area;
  int outputs = 0;
};

std::vector<ServerMonitor> server_monitors(Display* display) {
  int count = 0;
  x11::Monitors monitors(XRRGetMonitors(display, DefaultRootWindow(display), False, &count));
  std::vector<ServerMonitor> listed;
  for (int i = 0; monitors && i < count; ++i) {
    const XRRMonitorInfo& monitor = monitors.get()[i];
    listed.push_back({x11::atom_name(display, monitor.name),
                      {monitor.x, monitor.y, static_cast<std::uint32_t>(std::max(monitor.width, 0)),
                       static_cast<std::uint32_t>(std::max(monitor.height, 0))},
                      monitor.noutput});
  }
  return listed;
}

std::vector<Area> areas_of(const std::vector<ServerMonitor>& monitors) {
  std::vector<Area> areas;
  for (const ServerMonitor& monitor : monitors)
    areas.push_back(monitor.area);
  return areas;
}

screen_plan::Limits screen_limits(Display* display, Dimensions current) {
  int min_width = 1, min_height = 1, max_width = 0, max_height = 0;
  if (!XRRGetScreenSizeRange(display, DefaultRootWindow(display), &min_width, &min_height,
                             &max_width, &max_height)) {
    max_width = static_cast<int>(current.width);  // no growing where the range is not known
    max_height = static_cast<int>(current.height);
  }
  return {current,
          {static_cast<std::uint32_t>(min_width), static_cast<std::uint32_t>(min_height)},
          {static_cast<std::uint32_t>(max_width), static_cast<std::uint32_t>(max_height)}};
}

// Millimetres at the screen's own pixel density.
int millimetres(std::uint32_t pixels, int screen_pixels, int screen_millimetres) {
  if (screen_pixels <= 0 || screen_millimetres <= 0) return static_cast<int>(pixels * 25.4 / 96);
  return static_cast<int>(std::int64_t(pixels) * screen_millimetres / screen_pixels);
}

bool set_screen_size(Display* display, Dimensions size) {
  const int screen = DefaultScreen(display);
  x11::ErrorTrap trap(display);
  XRRSetScreenSize(
      display, DefaultRootWindow(display), static_cast<int>(size.width),
      static_cast<int>(size.height),
      millimetres(size.width, DisplayWidth(display, screen), DisplayWidthMM(display, screen)),
      millimetres(size.height, DisplayHeight(display, screen), DisplayHeightMM(display, screen)));
  return trap.sync();
}

bool set_monitor(Display* display, const VirtualMonitor& made) {
  const int screen = DefaultScreen(display);
  x11::ErrorTrap trap(display);
  x11::Monitors monitor(XRRAllocateMonitor(display, 0));
  if (!monitor) return false;
  monitor->name = XInternAtom(display, made.name.c_str(), False);
  monitor->primary = False;
  monitor->automatic = False;
  monitor->x = made.area.x;
  monitor->y = made.area.y;
  monitor->width = static_cast<int>(made.area.width);
  monitor->height = static_cast<int>(made.area.height);
  monitor->mwidth =
      millimetres(made.area.width, DisplayWidth(display, screen), DisplayWidthMM(display, screen));
  monitor->mheight = millimetres(made.area.height, DisplayHeight(display, screen),
                                 DisplayHeightMM(display, screen));
  XRRSetMonitor(display, DefaultRootWindow(display), monitor.get());
  return trap.sync();
}

std::string free_name(std::string_view wanted, const std::vector<ServerMonitor>& monitors) {
  const auto taken = [&](const std::string& name) {
    return std::ranges::any_of(monitors, [&](const ServerMonitor& m) { return m.name == name; });
  };
  std::string name(wanted);
  for (int n = 2; taken(name); ++n)
    name = std::string(wanted) + "-" + std::to_string(n);
  return name;
}

}  // namespace

std::string virtual_monitor_name(std::string_view friendly_name) {
  std::string name;
  bool replaced = false;
  for (char c : friendly_name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    if (kept) {
      name += c;
      replaced = false;
    } else if (!replaced) {
      name += '-';
      replaced = true;
    }
  }
  if (name.size() > kLongestName) name.resize(kLongestName);
  const auto first = name.find_first_not_of('-');
  if (first == std::string::npos) return "Virtual";
  name.erase(0, first);
  name.erase(name.find_last_not_of('-') + 1);
  return name;
}

std::uint32_t virtual_monitor_id(std::string_view name) {
  return monitor_facts::monitor_id(name);
}

std::expected<VirtualMonitors, std::string> VirtualMonitors::open(
    std::shared_ptr<X11Connection> connection) {
  if (auto missing = x11::randr_missing(connection->display()); !missing.empty()) {
    return std::unexpected(std::move(missing));
  }
  return VirtualMonitors(std::move(connection));
}

Dimensions VirtualMonitors::screen_size() const {
  Display* display = connection_->display();
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
               &depth);
  return {width, height};
}

std::expected<VirtualMonitor, std::string> VirtualMonitors::add(std::string_view name,
                                                                std::uint32_t width,
                                                                std::uint32_t height) {
  Display* display = connection_->display();
  const Dimensions before = screen_size();
  const std::vector<ServerMonitor> monitors = server_monitors(display);
  const std::vector<Area> taken = areas_of(monitors);
  auto placement =
      screen_plan::place_right_of(taken, screen_limits(display, before), width, height);
  if (!placement) return std::unexpected(placement.error());
  if (placement->screen != before && !set_screen_size(display, placement->screen)) {
    set_screen_size(display, before);
    return std::unexpected("the X server refused to grow the screen to " +
                           std::to_string(placement->screen.width) + "x" +
                           std::to_string(placement->screen.height));
  }
  const VirtualMonitor made{free_name(name, monitors), placement->area};
  if (!set_monitor(display, made)) {
    if (placement->screen != before) set_screen_size(display, before);
    return std::unexpected("the X server refused the monitor " + made.name);
  }
  return made;
}

std::expected<void, std::string> VirtualMonitors::remove(std::span<const VirtualMonitor> made,
                                                         Dimensions floor) {
  Display* display = connection_->display();
  bool refused = false;
  for (const ServerMonitor& monitor : server_monitors(display)) {
    const bool ours = monitor.outputs == 0 && std::ranges::any_of(made, [&](const auto& m) {
                        return m.name == monitor.name && m.area == monitor.area;
                      });
    if (!ours) continue;
    x11::ErrorTrap trap(display);
    XRRDeleteMonitor(display, DefaultRootWindow(display),
                     XInternAtom(display, monitor.name.c_str(), False));
    refused = !trap.sync() || refused;
  }
  const Dimensions now = screen_size();
  const Dimensions wanted =
      screen_plan::size_for(areas_of(server_monitors(display)), floor, screen_limits(display, now));
  if (wanted != now && !set_screen_size(display, wanted)) {
    return std::unexpected("the X server refused to shrink the screen to " +
                           std::to_string(wanted.width) + "x" + std::to_string(wanted.height));
  }
  if (refused) return std::unexpected(std::string("the X server refused to delete a monitor"));
  return {};
}

}  // namespace desktop
