#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "desktop/display_settings.h"

namespace desktop::testing {

// Display devices set by the test, each with the mode it reads (none: the read fails) and the
// result its change gives; records every change asked for and every apply.
class FakeDisplaySettings final : public DisplaySettings {
 public:
  struct Device {
    DisplayDevice device;
    std::optional<DisplayMode> mode;
    DisplayChangeCode change_result = display_change::successful;
  };
  struct Change {
    std::string device;
    DisplayMode mode;

    bool operator==(const Change&) const = default;
  };

  std::vector<Device> devices;
  DisplayChangeCode apply_result = display_change::successful;
  std::vector<Change> changes;
  int apply_calls = 0;

  std::vector<DisplayDevice> list_devices() override {
    std::vector<DisplayDevice> listed;
    for (const auto& d : devices)
      listed.push_back(d.device);
    return listed;
  }

  std::optional<DisplayMode> current_mode(std::string_view device) override {
    const Device* found = find(device);
    return found ? found->mode : std::nullopt;
  }

  DisplayChangeCode stage_position(std::string_view device, const DisplayMode& mode) override {
    changes.push_back({std::string(device), mode});
    const Device* found = find(device);
    return found ? found->change_result : display_change::bad_param;
  }

  DisplayChangeCode apply_staged() override {
    ++apply_calls;
    return apply_result;
  }

 private:
  const Device* find(std::string_view name) const {
    auto it = std::ranges::find(devices, name, [](const Device& d) { return d.device.name; });
    return it == devices.end() ? nullptr : &*it;
  }
};

}  // namespace desktop::testing
