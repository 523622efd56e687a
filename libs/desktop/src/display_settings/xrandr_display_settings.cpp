#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "desktop/display_settings.h"
#include "display_settings/layout_plan.h"
#include "x11/error_trap.h"
#include "x11/randr.h"

namespace desktop {

namespace {

using Position = std::pair<std::int32_t, std::int32_t>;

// Holds the server for this connection alone while the layout changes.
class ServerGrab {
 public:
  explicit ServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
  ~ServerGrab() {
    XUngrabServer(display_);
    XFlush(display_);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  Display* display_;
};

struct ActiveCrtc {
  RRCrtc crtc;
  x11::CrtcInfo info;
};

class XrandrDisplaySettings final : public DisplaySettings {
 public:
  explicit XrandrDisplaySettings(std::shared_ptr<X11Connection> connection)
      : connection_(std::move(connection)) {}

  std::vector<DisplayDevice> list_devices() override {
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    auto resources = screen_resources();
    std::vector<DisplayDevice> devices;
    if (!resources) return devices;
    for (int i = 0; i < resources->noutput; ++i) {
      x11::OutputInfo output(XRRGetOutputInfo(display, resources.get(), resources->outputs[i]));
      if (!output) continue;
      DisplayDevice device;
      device.name = x11::output_name(*output);
      device.description = x11::edid_name(display, resources->outputs[i]);
      if (device.description.empty()) device.description = device.name;
      device.attached_to_desktop = output->connection == RR_Connected && output->crtc != None;
      devices.push_back(std::move(device));
    }
    return devices;
  }

  std::optional<DisplayMode> current_mode(std::string_view device) override {
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    auto resources = screen_resources();
    if (!resources) return std::nullopt;
    RRCrtc crtc = crtc_of(*resources, device);
    if (crtc == None) return std::nullopt;
    x11::CrtcInfo info(XRRGetCrtcInfo(display, resources.get(), crtc));
    if (!info || info->mode == None) return std::nullopt;
    return DisplayMode{info->x, info->y, info->width, info->height};
  }

  DisplayChangeCode stage_position(std::string_view device, const DisplayMode& mode) override {
    if (!current_mode(device)) return display_change::bad_param;
    staged_.insert_or_assign(std::string(device), Position{mode.x, mode.y});
    return display_change::successful;
  }

  DisplayChangeCode apply_staged() override {
    auto staged = std::exchange(staged_, {});
    if (staged.empty()) return display_change::successful;
    Display* display = connection_->display();
    ServerGrab grab(display);
    x11::ErrorTrap trap(display);
    auto resources = screen_resources();
    if (!resources) return display_change::failed;

    std::vector<ActiveCrtc> active;
    std::vector<CrtcPlacement> placements;
    for (int i = 0; i < resources->ncrtc; ++i) {
      RRCrtc crtc = resources->crtcs[i];
      x11::CrtcInfo info(XRRGetCrtcInfo(display, resources.get(), crtc));
      if (!info || info->mode == None) continue;
      placements.push_back({crtc, info->x, info->y, info->width, info->height});
      active.push_back({crtc, std::move(info)});
    }
    for (const auto& [device, position] : staged) {
      RRCrtc crtc = crtc_of(*resources, device);
      auto placement = std::ranges::find(placements, crtc, &CrtcPlacement::crtc);
      if (crtc == None || placement == placements.end()) return display_change::bad_param;
      placement->x = position.first;
      placement->y = position.second;
    }
    auto plan = plan_layout(std::move(placements));
    if (!fits_screen_limits(plan.screen)) return display_change::bad_mode;

    Dimensions current = screen_size();
    Dimensions enlarged{std::max(current.width, plan.screen.width),
                        std::max(current.height, plan.screen.height)};
    if (enlarged != current) set_screen_size(enlarged);
    for (std::size_t i = 0; i < active.size(); ++i) {
      const auto& place = plan.placements[i];
      const XRRCrtcInfo& info = *active[i].info;
      if (place.x == info.x && place.y == info.y) continue;
      Status status = XRRSetCrtcConfig(display, resources.get(), active[i].crtc, CurrentTime,
                                       static_cast<int>(place.x), static_cast<int>(place.y),
                                       info.mode, info.rotation, info.outputs, info.noutput);
      if (status != RRSetConfigSuccess) return display_change::failed;
    }
    if (plan.screen != enlarged) set_screen_size(plan.screen);
    return trap.sync() ? display_change::successful : display_change::failed;
  }

 private:
  x11::ScreenResources screen_resources() {
    Display* display = connection_->display();
    return x11::ScreenResources(XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)));
  }

  RRCrtc crtc_of(XRRScreenResources& resources, std::string_view device) {
    for (int i = 0; i < resources.noutput; ++i) {
      x11::OutputInfo output(
          XRRGetOutputInfo(connection_->display(), &resources, resources.outputs[i]));
      if (output && x11::output_name(*output) == device) return output->crtc;
    }
    return None;
  }

  bool fits_screen_limits(Dimensions size) {
    Display* display = connection_->display();
    int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
    if (!XRRGetScreenSizeRange(display, DefaultRootWindow(display), &min_width, &min_height,
                               &max_width, &max_height)) {
      return false;
    }
    auto within = [](std::uint32_t v, int low, int high) {
      return v >= static_cast<std::uint32_t>(low) && v <= static_cast<std::uint32_t>(high);
    };
    return within(size.width, min_width, max_width) && within(size.height, min_height, max_height);
  }

  Dimensions screen_size() {
    Display* display = connection_->display();
    int screen = DefaultScreen(display);
    return {static_cast<std::uint32_t>(DisplayWidth(display, screen)),
            static_cast<std::uint32_t>(DisplayHeight(display, screen))};
  }

  // Keeps the screen's physical density while its size in pixels changes.
  void set_screen_size(Dimensions size) {
    Display* display = connection_->display();
    int screen = DefaultScreen(display);
    auto millimetres = [](std::uint32_t pixels, int old_pixels, int old_mm) {
      double mm_per_pixel = old_mm > 0 && old_pixels > 0 ? double(old_mm) / old_pixels : 25.4 / 96;
      return static_cast<int>(std::lround(pixels * mm_per_pixel));
    };
    XRRSetScreenSize(
        display, DefaultRootWindow(display), static_cast<int>(size.width),
        static_cast<int>(size.height),
        millimetres(size.width, DisplayWidth(display, screen), DisplayWidthMM(display, screen)),
        millimetres(size.height, DisplayHeight(display, screen), DisplayHeightMM(display, screen)));
  }

  std::shared_ptr<X11Connection> connection_;
  std::map<std::string, Position, std::less<>> staged_;
};

}  // namespace

std::expected<std::unique_ptr<DisplaySettings>, std::string> make_xrandr_display_settings(
    std::shared_ptr<X11Connection> connection) {
  if (auto missing = x11::randr_missing(connection->display()); !missing.empty()) {
    return std::unexpected(std::move(missing));
  }
  return std::make_unique<XrandrDisplaySettings>(std::move(connection));
}

}  // namespace desktop
