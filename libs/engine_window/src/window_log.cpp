/*
 * Looks the log target up on first use and returns the same logger afterwards.
 */
#include "window_log.h"

#include "logging/log_target.h"

namespace engine_window {

spdlog::logger& window_log() {
  static spdlog::logger& logger = logging::log_target("engine_window");
  return logger;
}

}  // namespace engine_window
