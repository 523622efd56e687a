#pragma once

// The resolutions offered for a new virtual display, in the picker's order.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarn::app {

struct VirtualDisplayResolution {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string label;
  std::string aspect_ratio;
  std::vector<std::uint32_t> refresh_rates;

  // "2560x1080-UltraWide-21:9": the key under which the last choice is stored.
  std::string composite_key() const;
  friend bool operator==(const VirtualDisplayResolution&,
                         const VirtualDisplayResolution&) = default;
};

// The 22 presets, largest first.
std::span<const VirtualDisplayResolution> virtual_display_resolutions();

}  // namespace tarn::app
