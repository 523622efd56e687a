/*
 * Formats a DeviceInfo for debug output on one line, showing just the two ids in decimal and the
 * path.
 */
#include "ar_drivers/device_info.h"

#include "json/debug_text.h"

namespace ar_drivers {

std::string debug_text(const DeviceInfo& info) {
  std::string out = "DeviceInfo { vendor_id: ";
  out += std::to_string(info.vendor_id);
  out += ", product_id: ";
  out += std::to_string(info.product_id);
  out += ", path: ";
  json::append_debug_string(out, info.path);
  out += " }";
  return out;
}

}  // namespace ar_drivers
