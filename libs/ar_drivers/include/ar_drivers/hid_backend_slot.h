#pragma once

// The once-initialised slot of the process's HID backend: the backend, or the error of its one
// failed creation (never retried).

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ar_drivers/device_error.h"
#include "ar_drivers/hid.h"

namespace ar_drivers {

class HidBackendSlot {
 public:
  using Create = std::function<HidResult<std::unique_ptr<HidBackend>>()>;

  explicit HidBackendSlot(Create create) : create_(std::move(create)) {}

  // Creates the backend on the first call (concurrent first calls create it once); every call
  // answers from the slot.
  DeviceResult<const HidBackend*> get() const;

 private:
  Create create_;
  mutable std::once_flag once_;
  mutable std::optional<HidResult<std::unique_ptr<HidBackend>>> value_;
};

// The process-wide backend over hidapi.
DeviceResult<const HidBackend*> get_hid_backend();

}  // namespace ar_drivers
