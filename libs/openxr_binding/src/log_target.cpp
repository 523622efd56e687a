/*
 * Looks the logger up on first use and returns that same one afterwards.
 */
#include "log_target.h"

#include "logging/log_target.h"

namespace openxr_binding {

spdlog::logger& oxr_log() {
  static spdlog::logger& logger = logging::log_target("openxr_binding");
  return logger;
}

}  // namespace openxr_binding
