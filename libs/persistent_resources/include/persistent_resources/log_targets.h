#pragma once

// The loggers of the persistence layer, one per log target (see logging/log_target.h).

#include <spdlog/logger.h>

namespace persistent_resources {

// "persistent_resources::persistent": the outcome of every file operation of a resource.
spdlog::logger& persistent_log();
// "persistent_resources::format": files that are not UTF-8 or not a document of their record.
spdlog::logger& format_log();

}  // namespace persistent_resources
