/*
 * Hands out two named loggers, each looked up on the first call and kept as a static reference for
 * later calls.
 */
#include "persistent_resources/log_targets.h"

#include "logging/log_target.h"

namespace persistent_resources {

spdlog::logger& persistent_log() {
  static spdlog::logger& logger = logging::log_target("persistent_resources::persistent");
  return logger;
}

spdlog::logger& format_log() {
  static spdlog::logger& logger = logging::log_target("persistent_resources::format");
  return logger;
}

}  // namespace persistent_resources
