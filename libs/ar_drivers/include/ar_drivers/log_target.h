#pragma once

// Loggers named after module paths ("ar_drivers::hid_manager"). They write through whatever sinks
// the default logger has at the time of each record, and take their level from the registry
// (so SPDLOG_LEVEL filters apply by name).

#include <string>

#include <spdlog/logger.h>

namespace ar_drivers {

spdlog::logger& log_target(const std::string& name);

}  // namespace ar_drivers
