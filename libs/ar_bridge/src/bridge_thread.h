#pragma once

// The body of the bridge thread and what it owns.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ar_bridge/ar_bridge.h"

namespace ar_bridge {

struct BridgeThreadInputs {
  std::optional<ar_driver_utils::GlassesConfig> config;
  std::optional<ar_driver_utils::ArDeviceType> kind;
  std::filesystem::path storage_dir;
  common_kvo::ImuFilterType filter;
  BridgeEnvironment environment;
  ar_drivers::Sender<FusionEvent> events;
  ar_drivers::Receiver<FusionCommand> commands;
  std::optional<ar_drivers::Sender<ar_drivers::CameraFrame>> camera_frames;
};

// Opens the glasses, reports them, then serves reads and commands until Shutdown, a read error or
// no glasses; signals `finished` after everything it owned is released.
void run_bridge_thread(BridgeThreadInputs inputs, std::shared_ptr<ThreadFinished> finished);

// The name, or the name, "_" and the serial number without surrounding blanks and control
// characters (a missing, empty or "-" serial number gives the name alone).
std::string glasses_id_of(const std::string& name,
                          const ar_drivers::DeviceResult<std::optional<std::string>>& serial);

}  // namespace ar_bridge
