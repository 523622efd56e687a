/*
 * Looks up each log target on first use and keeps the reference for later calls.
 */
#include "log_target.h"

#include "logging/log_target.h"

namespace xr_core {

spdlog::logger& xr_log() {
  static spdlog::logger& logger = logging::log_target("xr_core");
  return logger;
}

spdlog::logger& hands_log() {
  static spdlog::logger& logger = logging::log_target("xr_core::hands");
  return logger;
}

}  // namespace xr_core
