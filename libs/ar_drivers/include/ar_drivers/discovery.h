#pragma once

// Turning a choice of glasses into a ready driver, and listing the glasses plugged in. Every call
// runs on the caller's thread and blocks it for the devices' time-outs.

#include <vector>

#include "ar_drivers/detector.h"

namespace ar_drivers {

// The driver of one device kind. Virtual and OpenXR have none here (NotFound); VitureBle fails
// with the Bluetooth text.
DetectResult detect_glasses(const ArDeviceType& kind, const GlassesConfig& config,
                            const DriverContext& context = native_driver_context());

// The first kind of ar_driver_utils::auto_detect_kinds() whose driver can be created; each kind
// that fails is logged at debug level. NotFound when none can.
DetectResult load_glasses(const GlassesConfig& config,
                          const DriverContext& context = native_driver_context());

// The supported glasses plugged in, none opened; empty when the scan fails.
std::vector<ConnectedGlassesInfo> list_connected_glasses(
    const DriverContext& context = native_driver_context());

}  // namespace ar_drivers
