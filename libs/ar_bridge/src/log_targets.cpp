/*
 * Gives out two named loggers, each looked up on first use and held by reference from then on.
 */
#include "ar_bridge/log_targets.h"

#include "logging/log_target.h"

namespace ar_bridge {

spdlog::logger& native_log() {
  static spdlog::logger& logger = logging::log_target("ar_bridge::native");
  return logger;
}

spdlog::logger& fusion_data_log() {
  static spdlog::logger& logger = logging::log_target("ar_bridge::fusion_data");
  return logger;
}

}  // namespace ar_bridge
