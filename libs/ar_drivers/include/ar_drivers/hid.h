#pragma once

// The HID wrapper: a backend that lists and opens HID interfaces, and the open interface itself.
// Every operation runs to completion on the calling thread; reads always carry a time-out.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ar_drivers/device_info.h"
#include "ar_drivers/hid_error.h"

namespace ar_drivers {

template <class T>
using HidResult = std::expected<T, HidError>;

// One open HID interface; destroying it closes the handle. Used by one thread at a time.
class HidDevice {
 public:
  virtual ~HidDevice() = default;

  // Writes one report (its first byte is the report number); gives the bytes written.
  virtual HidResult<std::size_t> write(std::span<const std::uint8_t> data) = 0;
  // Reads one report into `buffer` (at most its size), waiting at most `timeout_ms`
  // milliseconds (0: answer at once). Gives the bytes read; 0 when the time-out passed.
  virtual HidResult<std::size_t> read_timeout(std::span<std::uint8_t> buffer,
                                              std::int32_t timeout_ms) = 0;
  // With false, reads return at once.
  virtual HidResult<void> set_blocking_mode(bool blocking) = 0;
};

// Lists and opens HID interfaces. One object per process, shared read-only by every thread.
class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // Every interface listed when the backend was created, in the system's order.
  virtual std::vector<DeviceInfo> device_list() const = 0;
  virtual HidResult<std::unique_ptr<HidDevice>> open(std::uint16_t vendor_id,
                                                     std::uint16_t product_id) const = 0;
  virtual HidResult<std::unique_ptr<HidDevice>> open_path(const std::string& path) const = 0;
  virtual HidResult<std::unique_ptr<HidDevice>> open_serial(std::uint16_t vendor_id,
                                                            std::uint16_t product_id,
                                                            const std::string& serial) const = 0;
};

// Opens a listed interface: by its path when it has one, else by its ids and serial number,
// else OpenHidDeviceWithDeviceInfoError carrying the info.
HidResult<std::unique_ptr<HidDevice>> open_device(const HidBackend& backend,
                                                  const DeviceInfo& info);

}  // namespace ar_drivers
