#pragma once

// What the engine is started with: its environment assets and its start-up record.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "native_wire/describe.h"
#include "native_wire/devices.h"
#include "native_wire/rendering_window.h"

namespace tarn::native {

struct ImmersiveAsset {
  std::string name;
  std::string path;
  friend bool operator==(const ImmersiveAsset&, const ImmersiveAsset&) = default;
};

struct CliArgs {
  std::optional<RenderingWindow> monitor;  // the glasses' own display; none for OpenXR
  std::optional<ArDeviceType> ar_device;
  std::optional<std::pair<std::int32_t, std::int32_t>> fixed_row_column;  // rows, columns
  SharedList<RenderingWindow> initial_rendering_monitors;
  std::optional<std::string> orvale_display_setup;
  SharedList<ImmersiveAsset> immersive_assets;
  bool use_native_3dof = false;
  friend bool operator==(const CliArgs&, const CliArgs&) = default;
};

template <>
struct Describe<ImmersiveAsset> {
  using T = ImmersiveAsset;
  static constexpr std::string_view name = "ImmersiveAsset";
  static constexpr auto fields = std::tuple{field("name", &T::name), field("path", &T::path)};
};
template <>
struct Describe<CliArgs> {
  using T = CliArgs;
  static constexpr std::string_view name = "CliArgs";
  static constexpr auto fields =
      std::tuple{field("monitor", &T::monitor),
                 field("arDevice", &T::ar_device),
                 field("fixedRowColumn", &T::fixed_row_column),
                 field("initialRenderingMonitors", &T::initial_rendering_monitors),
                 field("orvaleDisplaySetup", &T::orvale_display_setup),
                 field("immersiveAssets", &T::immersive_assets),
                 field("useNative3Dof", &T::use_native_3dof)};
};

}  // namespace tarn::native
