/*
 * The logger is looked up once, on the first call.
 */
#include "engine/log.h"

#include "logging/log_target.h"

namespace engine {

spdlog::logger& engine_log() {
  static spdlog::logger& logger = logging::log_target("engine");
  return logger;
}

}  // namespace engine
