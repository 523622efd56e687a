#pragma once

#include <spdlog/logger.h>

namespace xr_core {

// The XR core's log target "xr_core".
spdlog::logger& xr_log();
// The hand module's log target "xr_core::hands".
spdlog::logger& hands_log();

}  // namespace xr_core
