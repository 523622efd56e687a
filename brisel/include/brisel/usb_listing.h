#pragma once

// Every USB device on the system's buses with its strings and interfaces, for the USB report.

#include <vector>

#include "native_wire/devices.h"

namespace brisel {

// Strings the system does not let us read are empty; a failing bus gives an empty list.
std::vector<tarn::native::UsbDevice> list_usb_devices();

}  // namespace brisel
