#pragma once

// Loggers named after module paths ("ar_drivers::hid_manager"). They write through whatever sinks
// the default logger has at the time of each record, keeping their own name on the record, and
// take their level from the registry, so a filter such as SPDLOG_LEVEL="debug,engine=warn"
// addresses each of them by name.

#include <string>

#include <spdlog/logger.h>

namespace logging {

// The logger of one target, made on first use. A name the registry already holds gives that
// logger. The reference stays valid for the rest of the process.
spdlog::logger& log_target(const std::string& name);

}  // namespace logging
