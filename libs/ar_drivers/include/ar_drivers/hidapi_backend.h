#pragma once

// The HID backend over the hidapi library (hidraw): initialises the library and lists every HID
// interface once, at creation.

#include <memory>

#include "ar_drivers/hid.h"

namespace ar_drivers {

// InitializationError when the library cannot be initialised.
HidResult<std::unique_ptr<HidBackend>> create_hidapi_backend();

}  // namespace ar_drivers
