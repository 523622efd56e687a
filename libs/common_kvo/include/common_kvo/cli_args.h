#pragma once

// The engine's start-up record, handed over by the UI host as one JSON text after `--json`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ar_driver_utils/ar_device_type.h"
#include "common_kvo/rendering_window.h"
#include "json/json.h"

namespace common_kvo {

// One environment asset file offered to the engine.
struct ImmersiveAsset {
  std::string name;
  std::string path;
  friend bool operator==(const ImmersiveAsset&, const ImmersiveAsset&) = default;
};

struct CliArgs {
  std::optional<RenderingWindow> monitor;  // the glasses' display, for the engine's window
  std::optional<ar_driver_utils::ArDeviceType> ar_device;
  std::optional<std::pair<std::int32_t, std::int32_t>> fixed_row_column;  // rows, columns
  std::vector<RenderingWindow> initial_rendering_monitors;
  std::optional<std::string> orvale_display_setup;  // a layout name of OrvaleDisplaySetup
  std::vector<ImmersiveAsset> immersive_assets;
  bool use_native_3dof = false;
  friend bool operator==(const CliArgs&, const CliArgs&) = default;
};

// Reads the `--json` text. No text gives none, silently. Otherwise prints "Parsed CLI Args: "
// and the record's debug text, or "Failed to parse CLI Args: " and the error, on standard output.
std::optional<CliArgs> parse_cli_args_json(std::optional<std::string_view> text);

}  // namespace common_kvo

template <>
struct json::Describe<common_kvo::ImmersiveAsset> {
  using T = common_kvo::ImmersiveAsset;
  static constexpr std::string_view name = "ImmersiveAsset";
  static constexpr auto fields =
      std::tuple{json::field("name", &T::name), json::field("path", &T::path)};
};

template <>
struct json::Describe<common_kvo::CliArgs> {
  using T = common_kvo::CliArgs;
  static constexpr std::string_view name = "CliArgs";
  static constexpr auto fields =
      std::tuple{json::field("monitor", &T::monitor),
                 json::field("ar_device", &T::ar_device),
                 json::field("fixed_row_column", &T::fixed_row_column),
                 json::field("initial_rendering_monitors", &T::initial_rendering_monitors),
                 json::field("orvale_display_setup", &T::orvale_display_setup),
                 json::field("immersive_assets", &T::immersive_assets),
                 json::field("use_native_3dof", &T::use_native_3dof, false)};
};
