/*
 * Hands the renderer's code one shared logger, fetched on first use.
 */
#include "renderer_log.h"

#include "logging/log_target.h"

namespace renderer {

spdlog::logger& renderer_log() {
  // The static reference is bound once, thread-safely, on the first call.
  static spdlog::logger& logger = logging::log_target("renderer");
  return logger;
}

}  // namespace renderer
