#pragma once

// The renderer's log target "renderer" (SPDLOG_LEVEL="info,renderer=warn" filters it).

#include <spdlog/logger.h>

namespace renderer {

spdlog::logger& renderer_log();

}  // namespace renderer
