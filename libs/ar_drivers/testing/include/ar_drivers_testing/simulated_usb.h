#pragma once

// A USB bus for tests: the devices it lists, and how often it was asked.

#include <atomic>
#include <mutex>
#include <vector>

#include "ar_drivers/usb_devices.h"

namespace ar_drivers::testing {

class SimulatedUsbBus final : public UsbLister {
 public:
  void add(UsbDeviceEntry device);
  std::vector<UsbDeviceEntry> list(const Wanted& wanted) const override;
  int listings() const { return listings_; }

 private:
  mutable std::mutex mutex_;
  std::vector<UsbDeviceEntry> devices_;
  mutable std::atomic<int> listings_{0};
};

}  // namespace ar_drivers::testing
