#pragma once

// Listing of the USB devices on the system's buses (not only HID ones).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ar_drivers {

struct UsbDeviceEntry {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::optional<std::string> product;
  std::optional<std::string> manufacturer;
  bool operator==(const UsbDeviceEntry&) const = default;
};

class UsbLister {
 public:
  using Wanted = std::function<bool(std::uint16_t vendor_id, std::uint16_t product_id)>;
  virtual ~UsbLister() = default;
  // The devices whose ids `wanted` accepts, with their strings where they can be read. A device
  // the system cannot describe is left out; a failing bus gives an empty list.
  virtual std::vector<UsbDeviceEntry> list(const Wanted& wanted) const = 0;
};

// The lister over libusb.
const UsbLister& libusb_lister();

}  // namespace ar_drivers
