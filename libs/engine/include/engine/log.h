#pragma once

// The engine's log target "engine": its records can be filtered by that name
// (SPDLOG_LEVEL="debug,engine=warn").

#include <spdlog/logger.h>

namespace engine {

spdlog::logger& engine_log();

}  // namespace engine
