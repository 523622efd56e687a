#pragma once

// The seam brand drivers plug into. A brand folder defines, for the device kinds its
// sources.cmake names,
//
//   namespace ar_drivers::<brand> {
//   DetectResult detect(const DriverContext&, const ArDeviceType&, const GlassesConfig&);
//   }
//
// which finds its glasses through the context's HID manager, opens them and runs their opening
// sequence. The build lists every brand's function in brand_detectors().

#include <memory>
#include <span>
#include <string_view>

#include "ar_driver_utils/glasses_config.h"
#include "ar_drivers/device_error.h"
#include "ar_drivers/glasses_device.h"
#include "ar_drivers/hid_manager.h"

namespace ar_drivers {

using ar_driver_utils::GlassesConfig;

struct DriverContext;

using DetectResult = DeviceResult<std::unique_ptr<GlassesDevice>>;
using Detector = DetectResult (*)(const DriverContext& context, const ArDeviceType& kind,
                                  const GlassesConfig& config);

struct BrandDetector {
  std::string_view kind;  // the ArDeviceType variant's name: "Xreal", "Remote", ...
  Detector detect;
};

// Every brand built into this program.
std::span<const BrandDetector> brand_detectors();

// What discovery and the detectors reach devices through. Tests give simulated devices or
// detectors of their own.
struct DriverContext {
  const HidManager& hid;
  std::span<const BrandDetector> detectors = brand_detectors();
};

// hidapi, libusb and every built-in brand.
const DriverContext& native_driver_context();

}  // namespace ar_drivers
