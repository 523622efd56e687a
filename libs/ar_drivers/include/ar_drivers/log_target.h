#pragma once

// The drivers' log targets are the shared ones of libs/logging.

#include "logging/log_target.h"

namespace ar_drivers {

using logging::log_target;

}  // namespace ar_drivers
