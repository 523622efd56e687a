#pragma once

#include <algorithm>
#include <vector>

#include "desktop/windows.h"

namespace desktop::testing {

// Windows set by the test, listed in their order.
class FakeWindowSource final : public WindowSource {
 public:
  std::vector<TopLevelWindow> windows;

  std::vector<TopLevelWindow> list_top_level_windows() override { return windows; }

  std::optional<Dimensions> window_size(std::uint64_t handle) override {
    auto it = std::ranges::find(windows, handle, &TopLevelWindow::handle);
    if (it == windows.end()) return std::nullopt;
    return it->size;
  }
};

}  // namespace desktop::testing
