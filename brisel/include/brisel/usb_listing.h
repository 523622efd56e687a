#pragma once

// Every USB device on the system's buses with its strings and interfaces, for the USB report,
// and the report's JSON text.

#include <string>
#include <vector>

#include "native_wire/devices.h"

namespace brisel {

// Strings the system does not let us read are empty; a failing bus gives an empty list.
std::vector<tarn::native::UsbDevice> list_usb_devices();

// [{"vendor_id": 1, "product_id": 2, "product": "...", "manufacturer": "...", "serial": "...",
//   "interfaces": [{"number": 0, "name": "..."}]}]
std::string usb_devices_to_json(const std::vector<tarn::native::UsbDevice>& devices);

}  // namespace brisel
