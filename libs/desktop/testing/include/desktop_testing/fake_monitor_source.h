#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/monitors.h"

namespace desktop::testing {

// A monitor list set by the test; `failure` makes the listing fail with that text.
class FakeMonitorSource final : public MonitorSource {
 public:
  std::vector<MonitorInfo> monitors;
  std::optional<std::string> failure;

  std::expected<std::vector<MonitorInfo>, std::string> list_monitors() override {
    if (failure) return std::unexpected(*failure);
    return monitors;
  }
};

}  // namespace desktop::testing
