#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <string_view>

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
    std::vector<MonitorInfo> result;
    if (auto listed = list_into(result); !listed) return std::unexpected(listed.error());
    return result;
  }

  std::expected<bool, std::string> refresh_monitors(std::vector<MonitorInfo>& monitors) override {
    if (auto listed = list_into(scratch_); !listed) return std::unexpected(listed.error());
    if (scratch_ == monitors) return false;
    std::swap(scratch_, monitors);
    return true;
  }

 private:
  // The monitors into `result`, its elements and their strings reused.
  std::expected<void, std::string> list_into(std::vector<MonitorInfo>& result) {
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
    result.resize(static_cast<std::size_t>(std::max(count, 0)));
    // The server lists monitors of no output (virtual ones) first: they go after the others.
    std::size_t next = 0;
    for (bool with_outputs : {true, false}) {
      for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& monitor = monitors.get()[i];
        if ((monitor.noutput > 0) != with_outputs) continue;
        describe(display, *resources, monitor, scale, result[next++]);
      }
    }
    mark_implicit_primary(result);
    return {};
  }

  static void describe(Display* display, const XRRScreenResources& resources,
                       const XRRMonitorInfo& monitor, float scale, MonitorInfo& info) {
    x11::XPtr<char> name(XGetAtomName(display, monitor.name));
    info.device_name.assign(name ? name.get() : "");
    info.x = monitor.x;
    info.y = monitor.y;
    info.width = static_cast<std::uint32_t>(std::max(monitor.width, 0));
    info.height = static_cast<std::uint32_t>(std::max(monitor.height, 0));
    info.rotation = 0.0f;
    info.scale_factor = scale;
    info.refresh_rate = 0.0f;
    info.is_primary = monitor.primary;
    info.friendly_name.clear();
    info.id = monitor_facts::monitor_id(info.device_name);
    if (monitor.noutput > 0) {
      RROutput output = monitor.outputs[0];
      x11::OutputInfo output_info(
          XRRGetOutputInfo(display, const_cast<XRRScreenResources*>(&resources), output));
      if (output_info) {
        info.id = monitor_facts::monitor_id(
            {output_info->name, static_cast<std::size_t>(output_info->nameLen)});
        info.friendly_name = x11::edid_name(display, output);
        describe_crtc(display, resources, output_info->crtc, info);
      }
    }
    if (info.friendly_name.empty()) info.friendly_name.assign(info.device_name);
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
  std::vector<MonitorInfo> scratch_;  // the last listing but one, its storage reused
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
