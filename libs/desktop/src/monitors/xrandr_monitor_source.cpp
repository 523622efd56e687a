#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "desktop/monitors.h"
#include "monitors/monitor_facts.h"
#include "x11/error_trap.h"
#include "x11/properties.h"
#include "x11/randr.h"

namespace desktop {

namespace {

class XrandrMonitorSource final : public MonitorSource {
 public:
  explicit XrandrMonitorSource(std::shared_ptr<X11Connection> connection)
      : connection_(std::move(connection)) {}

  std::expected<std::vector<MonitorInfo>, std::string> list_monitors() override {
    Display* display = connection_->display();
    Window root = DefaultRootWindow(display);
    x11::ErrorTrap trap(display);
    x11::ScreenResources resources(XRRGetScreenResourcesCurrent(display, root));
    if (!resources) return std::unexpected(std::string("cannot read the RandR screen resources"));
    int count = 0;
    x11::Monitors monitors(XRRGetMonitors(display, root, True, &count));
    if (trap.failed()) return std::unexpected(std::string("cannot list the RandR monitors"));

    const char* resource_text = XResourceManagerString(display);
    float scale = monitor_facts::scale_from_resources(resource_text ? resource_text : "");
    // The server lists monitors of no output (virtual ones) first: they go after the others.
    std::vector<MonitorInfo> result;
    for (bool with_outputs : {true, false}) {
      for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& monitor = monitors.get()[i];
        if ((monitor.noutput > 0) != with_outputs) continue;
        result.push_back(describe(display, *resources, monitor, scale));
      }
    }
    mark_implicit_primary(result);
    return result;
  }

 private:
  static MonitorInfo describe(Display* display, const XRRScreenResources& resources,
                              const XRRMonitorInfo& monitor, float scale) {
    MonitorInfo info;
    info.device_name = x11::atom_name(display, monitor.name);
    info.x = monitor.x;
    info.y = monitor.y;
    info.width = static_cast<std::uint32_t>(std::max(monitor.width, 0));
    info.height = static_cast<std::uint32_t>(std::max(monitor.height, 0));
    info.scale_factor = scale;
    info.is_primary = monitor.primary;
    std::string identity = info.device_name;
    if (monitor.noutput > 0) {
      RROutput output = monitor.outputs[0];
      x11::OutputInfo output_info(
          XRRGetOutputInfo(display, const_cast<XRRScreenResources*>(&resources), output));
      if (output_info) {
        identity = x11::output_name(*output_info);
        info.friendly_name = x11::edid_name(display, output);
        describe_crtc(display, resources, output_info->crtc, info);
      }
    }
    if (info.friendly_name.empty()) info.friendly_name = info.device_name;
    info.id = monitor_facts::monitor_id(identity);
    return info;
  }

  static void describe_crtc(Display* display, const XRRScreenResources& resources, RRCrtc crtc,
                            MonitorInfo& info) {
    if (crtc == None) return;
    x11::CrtcInfo crtc_info(
        XRRGetCrtcInfo(display, const_cast<XRRScreenResources*>(&resources), crtc));
    if (!crtc_info) return;
    info.rotation = monitor_facts::rotation_degrees(crtc_info->rotation);
    if (const XRRModeInfo* mode = x11::find_mode(resources, crtc_info->mode)) {
      info.refresh_rate =
          monitor_facts::refresh_rate(mode->dotClock, mode->hTotal, mode->vTotal, mode->modeFlags);
    }
  }

  // Without a primary output the X server treats the monitor at the origin as the main one.
  static void mark_implicit_primary(std::vector<MonitorInfo>& monitors) {
    if (monitors.empty()) return;
    if (std::ranges::any_of(monitors, &MonitorInfo::is_primary)) return;
    auto at_origin = std::ranges::find_if(
        monitors, [](const MonitorInfo& m) { return contains_point(m, 0, 0); });
    (at_origin != monitors.end() ? *at_origin : monitors.front()).is_primary = true;
  }

  std::shared_ptr<X11Connection> connection_;
};

}  // namespace

std::expected<std::unique_ptr<MonitorSource>, std::string> make_xrandr_monitor_source(
    std::shared_ptr<X11Connection> connection) {
  if (auto missing = x11::randr_missing(connection->display()); !missing.empty()) {
    return std::unexpected(std::move(missing));
  }
  return std::make_unique<XrandrMonitorSource>(std::move(connection));
}

}  // namespace desktop
