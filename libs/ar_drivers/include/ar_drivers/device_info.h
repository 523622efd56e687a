#pragma once

// One HID interface as the system lists it.

#include <cstdint>
#include <optional>
#include <string>

namespace ar_drivers {

struct DeviceInfo {
  std::optional<std::string> serial_number;
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  // System path of the interface, used to open it; never holds a NUL byte. Empty when the system
  // gave none.
  std::string path;
  std::int32_t interface_number = 0;
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::uint16_t release_number = 0;
  std::uint16_t usage_page = 0;
  std::uint16_t usage = 0;

  bool operator==(const DeviceInfo&) const = default;
};

// "DeviceInfo { vendor_id: 13080, product_id: 1060, path: \"/dev/hidraw3\" }".
std::string debug_text(const DeviceInfo& info);

}  // namespace ar_drivers
