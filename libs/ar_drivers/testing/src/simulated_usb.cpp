/*
 * Keeps an in-memory list of USB devices and answers a listing with copies of those the caller's
 * predicate accepts, in the order they were added.
 */
#include "ar_drivers_testing/simulated_usb.h"

namespace ar_drivers::testing {

void SimulatedUsbBus::add(UsbDeviceEntry device) {
  std::lock_guard lock(mutex_);
  devices_.push_back(std::move(device));
}

std::vector<UsbDeviceEntry> SimulatedUsbBus::list(const Wanted& wanted) const {
  ++listings_;
  std::lock_guard lock(mutex_);
  std::vector<UsbDeviceEntry> found;
  for (const UsbDeviceEntry& device : devices_) {
    if (wanted(device.vendor_id, device.product_id)) found.push_back(device);
  }
  return found;
}

}  // namespace ar_drivers::testing
