#pragma once

// One start of the engine process as the start entry points ask for it.

#include <optional>
#include <string>
#include <vector>

#include "app/models/server_configs.h"
#include "app/services/orvale_service.h"
#include "native_wire/devices.h"

namespace tarn::app {

struct OrvaleService::ProcessRequest {
  std::optional<native::ArDeviceType> device_type;  // none with native 3DoF
  std::optional<std::string> startup_record;        // the start-up record's JSON text
  bool basic_mode = false;
  std::optional<ArServerType> server;
  std::vector<std::string> server_args;
  bool use_native_3dof = false;
};

}  // namespace tarn::app
