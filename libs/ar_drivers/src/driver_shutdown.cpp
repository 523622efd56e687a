/*
 * Defines the atomic flag for driver shutdown, which starts as false.
 */
#include "ar_drivers/driver_shutdown.h"

namespace ar_drivers {

std::atomic<bool> driver_shutdown_flag{false};

}  // namespace ar_drivers
