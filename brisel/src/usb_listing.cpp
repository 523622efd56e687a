/*
 * Lists the USB devices that libusb sees, with their ids, texts and interfaces. Each call opens a
 * libusb context of its own and releases it before returning. A device that cannot be opened stays
 * in the list, with empty texts, and a failure to get the list itself gives an empty result.
 */
#include "brisel/usb_listing.h"

#include <libusb-1.0/libusb.h>

#include <array>
#include <memory>

#include "utf8/utf8.h"

namespace brisel {
namespace {

std::string string_descriptor(libusb_device_handle* handle, std::uint8_t index) {
  // Index 0 is USB's mark for a text the device does not have, and a null handle stands for a
  // device that could not be opened.
  if (handle == nullptr || index == 0) return {};
  std::array<unsigned char, 256> text{};
  const int length =
      libusb_get_string_descriptor_ascii(handle, index, text.data(), static_cast<int>(text.size()));
  if (length <= 0) return {};
  // The length counts the bytes written, so the text is taken by length and not up to a
  // terminator.
  return utf8::lossy(std::string_view(reinterpret_cast<const char*>(text.data()),
                                      static_cast<std::size_t>(length)));
}

std::vector<tarn::native::UsbDeviceInterface> interfaces_of(libusb_device* device,
                                                            libusb_device_handle* handle) {
  libusb_config_descriptor* raw = nullptr;
  // An unconfigured device has no active configuration and so reports no interfaces.
  if (libusb_get_active_config_descriptor(device, &raw) != 0) return {};
  const std::unique_ptr<libusb_config_descriptor, decltype(&libusb_free_config_descriptor)> config(
      raw, &libusb_free_config_descriptor);
  std::vector<tarn::native::UsbDeviceInterface> interfaces;
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    const libusb_interface& entry = config->interface[i];
    if (entry.num_altsetting < 1) continue;
    // The first alternate setting speaks for the interface, which gives one entry per interface
    // rather than one per setting.
    const libusb_interface_descriptor& first = entry.altsetting[0];
    interfaces.push_back({first.bInterfaceNumber, string_descriptor(handle, first.iInterface)});
  }
  return interfaces;
}

}  // namespace

std::vector<tarn::native::UsbDevice> list_usb_devices() {
  libusb_context* raw_context = nullptr;
  if (libusb_init(&raw_context) != 0) return {};
  // Declared before the list and the handles, so it is destroyed after them; libusb needs its
  // context until both are gone.
  const std::unique_ptr<libusb_context, decltype(&libusb_exit)> context(raw_context, &libusb_exit);
  libusb_device** raw_list = nullptr;
  const ssize_t count = libusb_get_device_list(context.get(), &raw_list);
  if (count < 0) return {};
  // The 1 also drops the reference the list holds on each device.
  const auto free_list = [](libusb_device** devices) { libusb_free_device_list(devices, 1); };
  const std::unique_ptr<libusb_device*, decltype(free_list)> list(raw_list, free_list);

  std::vector<tarn::native::UsbDevice> devices;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device* device = list.get()[i];
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != 0) continue;
    libusb_device_handle* raw_handle = nullptr;
    // Opening often fails for lack of permission. The ids come from the descriptor and need no
    // handle, so the device is still reported.
    if (libusb_open(device, &raw_handle) != 0) raw_handle = nullptr;
    const std::unique_ptr<libusb_device_handle, decltype(&libusb_close)> handle(raw_handle,
                                                                                &libusb_close);
    devices.push_back({.vendor_id = descriptor.idVendor,
                       .product_id = descriptor.idProduct,
                       .product = string_descriptor(handle.get(), descriptor.iProduct),
                       .manufacturer = string_descriptor(handle.get(), descriptor.iManufacturer),
                       .serial = string_descriptor(handle.get(), descriptor.iSerialNumber),
                       .interfaces = interfaces_of(device, handle.get())});
  }
  return devices;
}

}  // namespace brisel
