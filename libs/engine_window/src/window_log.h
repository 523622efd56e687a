#pragma once

// The runners' log target "engine_window" (SPDLOG_LEVEL="info,engine_window=warn" filters it).

#include <spdlog/logger.h>

namespace engine_window {

spdlog::logger& window_log();

}  // namespace engine_window
