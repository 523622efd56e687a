/*
 * Declares the one logger that the binding's source files write to.
 */
#pragma once

#include <spdlog/logger.h>

namespace openxr_binding {

spdlog::logger& oxr_log();

}  // namespace openxr_binding
