/*
 * Answers questions about connected glasses from two sources, the HID back end and a plain USB
 * listing. Each query first asks backend_ for the back end and returns its error if there is none.
 * It then walks the device list, to recognise glasses, collect product ids or open one interface.
 * The USB listing serves just as a second chance for Viture glasses.
 */
#include "ar_drivers/hid_manager.h"

#include <algorithm>

#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/hid_backend_slot.h"
#include "logging/log_target.h"

namespace ar_drivers {
namespace {

spdlog::logger& logger() {
  return logging::log_target("ar_drivers::hid_manager");
}

std::string or_unknown(const std::optional<std::string>& text) {
  return text.value_or("Unknown");
}

bool is_viture(const ConnectedGlassesInfo& glasses) {
  return std::holds_alternative<ar_driver_utils::device_kind::Viture>(glasses.device_type);
}

}  // namespace

// Wraps the given back end in a provider that cannot fail. Just a reference is captured, so the
// back end must outlive the manager.
HidManager::HidManager(const HidBackend& backend, const UsbLister& usb)
    : HidManager([&backend]() -> DeviceResult<const HidBackend*> { return &backend; }, usb) {}

DeviceResult<std::vector<ConnectedGlassesInfo>> HidManager::scan_usb_devices() const {
  const auto backend = backend_();
  if (!backend) return std::unexpected(backend.error());
  std::vector<ConnectedGlassesInfo> found;
  for (const DeviceInfo& info : (*backend)->device_list()) {
    // The product id goes first here, unlike in most calls around it.
    auto kind = ar_driver_utils::glasses_kind_from_usb_ids(info.product_id, info.vendor_id);
    if (!kind) continue;
    // A device with several HID interfaces appears once per interface. Keeping one entry per id
    // pair hides these repeats, but two identical pairs of glasses also count as one.
    const bool listed = std::ranges::any_of(found, [&](const ConnectedGlassesInfo& g) {
      return g.product_id == info.product_id && g.vendor_id == info.vendor_id;
    });
    if (listed) continue;
    found.push_back({or_unknown(info.product), or_unknown(info.manufacturer), std::move(*kind),
                     info.product_id, info.vendor_id});
  }
  // Viture glasses may be missing from the HID list, so the USB bus is asked when none was found
  // there. These entries are not checked for duplicates.
  if (std::ranges::none_of(found, is_viture)) {
    const auto viture_devices = usb_.list(ar_driver_utils::is_viture_product);
    if (!viture_devices.empty()) logger().debug("Viture found in usb devices");
    for (const UsbDeviceEntry& device : viture_devices) {
      found.push_back({or_unknown(device.product), or_unknown(device.manufacturer),
                       ar_driver_utils::device_kind::Viture{}, device.product_id,
                       device.vendor_id});
    }
  }
  return found;
}

DeviceResult<std::vector<std::uint32_t>> HidManager::list_product_ids(
    std::uint16_t vendor_id) const {
  const auto backend = backend_();
  if (!backend) return std::unexpected(backend.error());
  std::vector<std::uint32_t> ids;
  for (const DeviceInfo& info : (*backend)->device_list()) {
    // Each product id is kept once, in the order of the device list.
    if (info.vendor_id == vendor_id && std::ranges::find(ids, info.product_id) == ids.end()) {
      ids.push_back(info.product_id);
    }
  }
  return ids;
}

DeviceResult<std::unique_ptr<HidDevice>> HidManager::open_interface(
    std::uint16_t vendor_id, std::int32_t interface_number) const {
  const auto backend = backend_();
  if (!backend) return std::unexpected(backend.error());
  for (const DeviceInfo& info : (*backend)->device_list()) {
    // The interface number has to match as well, since one device may offer several interfaces
    // under the same vendor id.
    if (info.vendor_id != vendor_id || info.interface_number != interface_number) continue;
    auto device = open_device(**backend, info);
    if (device) return std::move(*device);
    // A failed open does not end the search, as another listed device may match too. If none
    // opens, the caller gets "not found" and the cause is just in the log.
    logger().debug("open_interface: found vid=0x{:04x} interface={} but open_device failed: {}",
                   vendor_id, interface_number, device.error().text());
  }
  return std::unexpected(DeviceError::not_found());
}

// The back end is handed over as a function, so building the manager does not yet create it; the
// first query does.
const HidManager& native_hid_manager() {
  static const HidManager manager(get_hid_backend, libusb_lister());
  return manager;
}

}  // namespace ar_drivers
