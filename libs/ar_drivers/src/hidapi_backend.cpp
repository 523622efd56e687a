/*
 * Implements the HID interfaces on top of the hidapi library. create_hidapi_backend starts the
 * library, copies its enumeration into DeviceInfo values and gives them to a HidapiBackend. The
 * back end opens devices through the library and wraps each raw handle in a HidapiDevice, which
 * closes it when destroyed. Library failures come back as HidError values.
 */
#include "ar_drivers/hidapi_backend.h"

#include <algorithm>

#include <hidapi/hidapi.h>

#include "ar_drivers/text.h"
#include "utf8/utf8.h"

namespace ar_drivers {
namespace {

// Must run right after the failed call, before another call on the device replaces its message. A
// null or badly encoded message becomes "unknown error".
HidError library_error(hid_device* device) {
  auto text = utf8_from_wide(hid_error(device));
  return HidError::other(text ? *text : "unknown error");
}

// Sole owner of the raw handle. Copying is disabled because two copies would close the same handle
// twice.
class HidapiDevice final : public HidDevice {
 public:
  explicit HidapiDevice(hid_device* handle) : handle_(handle) {}
  ~HidapiDevice() override { hid_close(handle_); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  HidResult<std::size_t> write(std::span<const std::uint8_t> data) override {
    const int written = hid_write(handle_, data.data(), data.size());
    if (written < 0) return std::unexpected(library_error(handle_));
    return static_cast<std::size_t>(written);
  }

  HidResult<std::size_t> read_timeout(std::span<std::uint8_t> buffer,
                                      std::int32_t timeout_ms) override {
    // A negative time-out would block without end in the library.
    const int read =
        hid_read_timeout(handle_, buffer.data(), buffer.size(), std::max(timeout_ms, 0));
    if (read < 0) return std::unexpected(library_error(handle_));
    // Keeps the count within the buffer, so callers can use it to slice the bytes. Zero means that
    // no report came in time.
    return std::min(static_cast<std::size_t>(read), buffer.size());
  }

  HidResult<void> set_blocking_mode(bool blocking) override {
    // The library's flag has the opposite sense: 1 turns blocking off.
    if (hid_set_nonblocking(handle_, blocking ? 0 : 1) < 0) {
      return std::unexpected(library_error(handle_));
    }
    return {};
  }

 private:
  hid_device* handle_;
};

HidResult<std::unique_ptr<HidDevice>> opened(hid_device* handle) {
  // A null handle is turned into an error here, so a HidapiDevice made by this function holds an
  // open one.
  if (handle == nullptr) return std::unexpected(HidError(HidError::Kind::OpenHidDeviceError));
  return std::make_unique<HidapiDevice>(handle);
}

DeviceInfo device_info_from(const hid_device_info& entry) {
  DeviceInfo info;
  // The library's strings may be null; the conversion then leaves the optional empty. All text is
  // copied, so the result stays valid after the enumeration is freed.
  info.serial_number = utf8_from_wide(entry.serial_number);
  info.manufacturer = utf8_from_wide(entry.manufacturer_string);
  info.product = utf8_from_wide(entry.product_string);
  if (entry.path != nullptr) info.path = utf8::lossy(entry.path);
  info.interface_number = entry.interface_number;
  info.vendor_id = entry.vendor_id;
  info.product_id = entry.product_id;
  info.release_number = entry.release_number;
  info.usage_page = entry.usage_page;
  info.usage = entry.usage;
  return info;
}

class HidapiBackend final : public HidBackend {
 public:
  explicit HidapiBackend(std::vector<DeviceInfo> devices) : devices_(std::move(devices)) {}

  // Gives the snapshot taken at creation; devices plugged in later are not in it, though the open
  // methods still ask the library.
  std::vector<DeviceInfo> device_list() const override { return devices_; }

  HidResult<std::unique_ptr<HidDevice>> open(std::uint16_t vendor_id,
                                             std::uint16_t product_id) const override {
    // Without a serial number the library takes the first device with these ids.
    return opened(hid_open(vendor_id, product_id, nullptr));
  }

  HidResult<std::unique_ptr<HidDevice>> open_path(const std::string& path) const override {
    return opened(hid_open_path(path.c_str()));
  }

  HidResult<std::unique_ptr<HidDevice>> open_serial(std::uint16_t vendor_id,
                                                    std::uint16_t product_id,
                                                    const std::string& serial) const override {
    const std::wstring wide = wide_from_utf8(serial);
    return opened(hid_open(vendor_id, product_id, wide.c_str()));
  }

 private:
  std::vector<DeviceInfo> devices_;
};

}  // namespace

HidResult<std::unique_ptr<HidBackend>> create_hidapi_backend() {
  if (hid_init() != 0) return std::unexpected(HidError(HidError::Kind::InitializationError));
  std::vector<DeviceInfo> devices;
  // Zero for both ids matches every device. With nothing found the list is null, and the loop and
  // the free call below do nothing.
  hid_device_info* list = hid_enumerate(0, 0);
  for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
    devices.push_back(device_info_from(*entry));
  }
  // The entries belong to the library and must not be used after this.
  hid_free_enumeration(list);
  return std::make_unique<HidapiBackend>(std::move(devices));
}

}  // namespace ar_drivers
