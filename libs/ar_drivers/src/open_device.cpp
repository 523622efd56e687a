/*
 * Opens a listed device by its path, else by ids and serial number; with neither, the error
 * carries the DeviceInfo.
 */
#include "ar_drivers/hid.h"

namespace ar_drivers {

HidResult<std::unique_ptr<HidDevice>> open_device(const HidBackend& backend,
                                                  const DeviceInfo& info) {
  if (!info.path.empty()) return backend.open_path(info.path);
  if (info.serial_number) {
    return backend.open_serial(info.vendor_id, info.product_id, *info.serial_number);
  }
  return std::unexpected(HidError::open_with_device_info(info));
}

}  // namespace ar_drivers
