#pragma once

// The bridge's log targets.

#include <spdlog/logger.h>

namespace ar_bridge {

// "ar_bridge::native": the bridge thread, its commands and its shutdown.
spdlog::logger& native_log();
// "ar_bridge::fusion_data": fusion, calibration and the calibration store.
spdlog::logger& fusion_data_log();

}  // namespace ar_bridge
