/*
 * Builds the fixed table of presets and the text key of a single preset. The table is made on the
 * first call, and later calls return a view of the same storage.
 */
#include "app/models/virtual_display_resolution.h"

namespace tarn::app {

namespace {

const std::vector<std::uint32_t> kAllRates = {24, 30, 60, 144, 240};
const std::vector<std::uint32_t> kSixty = {60};
const std::vector<std::uint32_t> kFastRates = {60, 144, 240};

}  // namespace

// The refresh rates are left out, so presets that differ only in them would share a key.
std::string VirtualDisplayResolution::composite_key() const {
  return std::to_string(width) + "x" + std::to_string(height) + "-" + label + "-" + aspect_ratio;
}

std::span<const VirtualDisplayResolution> virtual_display_resolutions() {
  // Static, because the returned span owns nothing and needs storage that outlives the call. Rows
  // go by width, then height, both falling: 3840x1080 precedes 3440x1440 although it has fewer
  // pixels.
  static const std::vector<VirtualDisplayResolution> options = {
      {4096, 2160, "DCI 4K", "1.90:1", kAllRates},   {3840, 2160, "4K UHD", "16:9", kAllRates},
      {3840, 1600, "UltraWide", "24:10", kAllRates}, {3840, 1080, "UltraWide", "32:9", kAllRates},
      {3440, 1440, "3K", "21.5:9", kAllRates},       {3240, 2160, "3K", "3:2", kSixty},
      {3200, 1800, "3K", "16:9", kAllRates},         {3000, 2000, "3K", "3:2", kSixty},
      {2880, 1800, "2.8K", "16:10", kSixty},         {2880, 1620, "2.8K", "16:9", kAllRates},
      {2560, 1600, "2K", "16:10", kAllRates},        {2560, 1440, "2K", "16:9", kAllRates},
      {2560, 1080, "UltraWide", "21:9", kAllRates},  {1920, 1200, "FHD", "16:10", kFastRates},
      {1920, 1080, "FHD", "16:9", kAllRates},        {1800, 1200, "FHD", "3:2", kSixty},
      {1680, 1050, "HD+", "16:10", kFastRates},      {1600, 1200, "HD+", "4:3", kAllRates},
      {1600, 900, "HD+", "16:9", kFastRates},        {1440, 900, "HD", "16:10", kFastRates},
      {1280, 800, "HD", "16:10", kFastRates},        {1280, 720, "HD", "16:9", kFastRates},
  };
  return options;
}

}  // namespace tarn::app
