/*
 * Creates the HID back end on first use and keeps the outcome, so a returned error is repeated,
 * not retried.
 */
#include "ar_drivers/hid_backend_slot.h"

#include "ar_drivers/hidapi_backend.h"

namespace ar_drivers {

DeviceResult<const HidBackend*> HidBackendSlot::get() const {
  std::call_once(once_, [this] { value_ = create_(); });
  if (!*value_) return std::unexpected(DeviceError(value_->error()));
  // The pointer is borrowed; the slot keeps ownership.
  return value_->value().get();
}

DeviceResult<const HidBackend*> get_hid_backend() {
  static const HidBackendSlot slot(create_hidapi_backend);
  return slot.get();
}

}  // namespace ar_drivers
