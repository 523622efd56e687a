#pragma once

// Glasses-level services over the HID backend: which supported glasses are connected, which
// product ids a vendor has connected, and opening a vendor's interface by its number.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ar_driver_utils/ar_device_type.h"
#include "ar_drivers/device_error.h"
#include "ar_drivers/hid.h"
#include "ar_drivers/usb_devices.h"

namespace ar_drivers {

using ar_driver_utils::ArDeviceType;

// One supported pair of connected glasses.
struct ConnectedGlassesInfo {
  std::string product_name;       // or "Unknown"
  std::string manufacturer_name;  // or "Unknown"
  ArDeviceType device_type;
  std::uint16_t product_id = 0;
  std::uint16_t vendor_id = 0;
  bool operator==(const ConnectedGlassesInfo&) const = default;
};

class HidManager {
 public:
  // Gives the backend, or the error of its creation.
  using BackendAccess = std::function<DeviceResult<const HidBackend*>()>;

  HidManager(BackendAccess backend, const UsbLister& usb)
      : backend_(std::move(backend)), usb_(usb) {}
  // Over a backend that is always available (test stand-ins).
  HidManager(const HidBackend& backend, const UsbLister& usb);

  DeviceResult<const HidBackend*> backend() const { return backend_(); }

  // Every HID interface the USB classifier names glasses, once per (product id, vendor id), in
  // list order; when none is VITURE, the VITURE devices seen on the USB bus after them.
  DeviceResult<std::vector<ConnectedGlassesInfo>> scan_usb_devices() const;

  // The product ids listed under `vendor_id`, each once, in order of first appearance.
  DeviceResult<std::vector<std::uint32_t>> list_product_ids(std::uint16_t vendor_id) const;

  // The first interface of the vendor with that number that opens; NotFound when none does.
  DeviceResult<std::unique_ptr<HidDevice>> open_interface(std::uint16_t vendor_id,
                                                          std::int32_t interface_number) const;

 private:
  BackendAccess backend_;
  const UsbLister& usb_;
};

// hidapi and libusb, process-wide.
const HidManager& native_hid_manager();

}  // namespace ar_drivers
