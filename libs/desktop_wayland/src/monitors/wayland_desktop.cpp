#include "desktop_wayland/wayland_desktop.h"

#include <algorithm>

namespace desktop_wayland {
namespace {

class NoWindowSource final : public desktop::WindowSource {
 public:
  std::vector<desktop::TopLevelWindow> list_top_level_windows() override { return {}; }
  std::optional<desktop::Dimensions> window_size(std::uint64_t) override { return std::nullopt; }
};

class MutterDisplaySettings final : public desktop::DisplaySettings {
 public:
  explicit MutterDisplaySettings(std::unique_ptr<desktop::MonitorSource> monitors)
      : monitors_(std::move(monitors)) {}

  std::vector<desktop::DisplayDevice> list_devices() override {
    std::vector<desktop::DisplayDevice> devices;
    if (auto monitors = monitors_->list_monitors()) {
      for (const auto& monitor : *monitors) {
        devices.push_back({monitor.device_name, monitor.friendly_name, true});
      }
    }
    return devices;
  }

  std::optional<desktop::DisplayMode> current_mode(std::string_view device) override {
    auto monitors = monitors_->list_monitors();
    if (!monitors) return std::nullopt;
    auto found = std::ranges::find(*monitors, device, &desktop::MonitorInfo::device_name);
    if (found == monitors->end()) return std::nullopt;
    return desktop::DisplayMode{found->x, found->y, found->width, found->height};
  }

  desktop::DisplayChangeCode stage_position(std::string_view,
                                            const desktop::DisplayMode&) override {
    return desktop::display_change::failed;
  }

  desktop::DisplayChangeCode apply_staged() override { return desktop::display_change::failed; }

 private:
  std::unique_ptr<desktop::MonitorSource> monitors_;
};

}  // namespace

std::unique_ptr<desktop::WindowSource> make_no_window_source() {
  return std::make_unique<NoWindowSource>();
}

std::unique_ptr<desktop::DisplaySettings> make_mutter_display_settings(
    std::unique_ptr<desktop::MonitorSource> monitors) {
  return std::make_unique<MutterDisplaySettings>(std::move(monitors));
}

}  // namespace desktop_wayland
