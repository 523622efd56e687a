/*
 * Finds and opens the glasses, then hands out their events one at a time. One report may decode to
 * several events, so they wait in a queue that is emptied before the next read.
 */
#include "rokid/device.h"

namespace ar_drivers::rokid {

DeviceResult<GlassesEvent> RokidDevice::read_event() {
  if (!queued_.empty()) return take_queued();
  for (int reads = 0; reads < kMaxReportsPerEvent; ++reads) {
    // Clears the buffer so that a short read cannot leave bytes of the previous report for the
    // decoder, which looks at all 64.
    report_.fill(0);
    const auto read = device_->read_timeout(report_, kReadTimeoutMs);
    if (!read) return std::unexpected(read.error());
    if (*read == 0) return std::unexpected(DeviceError::packet_timeout());
    decoder_.decode(report_, queued_);
    if (!queued_.empty()) return take_queued();
  }
  return std::unexpected(DeviceError::packet_timeout());
}

GlassesEvent RokidDevice::take_queued() {
  GlassesEvent next = std::move(queued_.front());
  queued_.pop_front();
  return next;
}

std::string_view RokidDevice::name() const {
  return model_name(model_);
}

DetectResult detect(const DriverContext& context, const ArDeviceType&, const GlassesConfig&) {
  const auto backend = context.hid.backend();
  if (!backend) return std::unexpected(backend.error());
  for (const DeviceInfo& info : (*backend)->device_list()) {
    if (info.vendor_id != kVendorId) continue;
    // The first interface with the vendor id decides: if it fails to open or to switch mode, its
    // error is returned and later ones are not tried.
    auto device = open_device(**backend, info);
    if (!device) return std::unexpected(device.error());
    if (auto mode = (*device)->set_blocking_mode(false); !mode) {
      return std::unexpected(mode.error());
    }
    return std::make_unique<RokidDevice>(std::move(*device), model_from_product(info.product));
  }
  return std::unexpected(DeviceError::not_found());
}

}  // namespace ar_drivers::rokid
