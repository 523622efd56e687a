#pragma once

// The engine's argument list, built from a start request and what was read for it (the stored
// preferences and the library's JSON texts). Pure: the reads happen before, in their order.

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "app/models/gpu_preferences.h"
#include "app/models/server_configs.h"
#include "app/models/stored_records.h"
#include "native_wire/glasses.h"

namespace tarn::app {

// What one start asks for.
struct OrvaleStartRequest {
  std::optional<std::string> device_type_json;  // none: no device type on the command line
  bool basic_mode = false;
  std::optional<std::string> startup_record;  // the start-up record's JSON; none for servers
  std::optional<ArServerType> server;
  std::vector<std::string> server_args;
  bool use_native_3dof = false;
};

// What the build read for the start.
struct OrvaleCommandSettings {
  QString assets_folder;
  std::optional<std::string> imu_filter_json;  // ignored with native 3DoF
  std::string glasses_config_json;
  bool use_vulkan = false;
  Dx12CompilerPreference dx12_compiler = Dx12CompilerPreference::Fxc;
  bool use_low_power_gpu = false;
  bool use_passthrough_mode = false;
  bool use_hand_tracking = false;
};

QStringList get_orvale_command(const OrvaleStartRequest& request,
                               const OrvaleCommandSettings& settings);

// The glasses configuration every start sends.
native::GlassesConfig orvale_glasses_config(bool use_native_3dof, bool use6dof,
                                            bool viture_stat_enabled);

// The stored filter as the library takes it.
native::ImuFilterType to_native(const ImuFilterType& filter);

// Only `auto` needs the GPU check's answer.
bool needs_gpu_backends(GpuBackendPreference preference);
// "--use-vulkan": with `auto`, Vulkan only where the check found it and no DirectX 12.
bool resolved_use_vulkan(GpuBackendPreference preference,
                         const std::optional<SupportedGpuBackends>& backends);

}  // namespace tarn::app
