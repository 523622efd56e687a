/*
 * Lists USB devices through libusb and reads their product and manufacturer names. Each call to
 * list makes its own context and device list and frees them before it returns, so no libusb state
 * stays between calls. The caller's filter sees the ids first, so just wanted devices are opened.
 */
#include <array>
#include <memory>

#include <libusb-1.0/libusb.h>

#include "ar_drivers/usb_devices.h"

namespace ar_drivers {
namespace {

struct ContextDeleter {
  void operator()(libusb_context* context) const { libusb_exit(context); }
};
struct ListDeleter {
  // The 1 also drops the list's reference on each device. A handle opened from a device holds its
  // own reference.
  void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
struct HandleDeleter {
  void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};

std::optional<std::string> read_string(libusb_device_handle* handle, std::uint8_t index) {
  // Index 0 in a USB descriptor means that the device has no such string. A null handle means that
  // it could not be opened.
  if (handle == nullptr || index == 0) return std::nullopt;
  std::array<unsigned char, 256> text{};
  const int length =
      libusb_get_string_descriptor_ascii(handle, index, text.data(), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // Built with the returned length, because the text need not be used as a null-terminated string.
  return std::string(reinterpret_cast<const char*>(text.data()),
                     std::min<std::size_t>(static_cast<std::size_t>(length), text.size()));
}

class LibusbLister final : public UsbLister {
 public:
  std::vector<UsbDeviceEntry> list(const Wanted& wanted) const override {
    libusb_context* raw_context = nullptr;
    if (libusb_init(&raw_context) != 0) return {};
    // Declared before the list and the handles: destruction runs in reverse, and the context must
    // be the last to go.
    std::unique_ptr<libusb_context, ContextDeleter> context(raw_context);
    libusb_device** raw_list = nullptr;
    const ssize_t count = libusb_get_device_list(context.get(), &raw_list);
    if (count < 0) return {};
    std::unique_ptr<libusb_device*, ListDeleter> devices(raw_list);

    std::vector<UsbDeviceEntry> entries;
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor descriptor{};
      // A device that cannot be described is skipped; the others are still listed.
      if (libusb_get_device_descriptor(devices.get()[i], &descriptor) != 0) continue;
      if (!wanted(descriptor.idVendor, descriptor.idProduct)) continue;
      libusb_device_handle* raw_handle = nullptr;
      // Opening may fail, for example for lack of access rights. The device is still listed, with
      // its ids but without names, and the null handle is not closed.
      if (libusb_open(devices.get()[i], &raw_handle) != 0) raw_handle = nullptr;
      std::unique_ptr<libusb_device_handle, HandleDeleter> handle(raw_handle);
      entries.push_back({descriptor.idVendor, descriptor.idProduct,
                         read_string(handle.get(), descriptor.iProduct),
                         read_string(handle.get(), descriptor.iManufacturer)});
    }
    return entries;
  }
};

}  // namespace

const UsbLister& libusb_lister() {
  static const LibusbLister lister;
  return lister;
}

}  // namespace ar_drivers
