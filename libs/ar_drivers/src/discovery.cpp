/*
 * Finds glasses and hands them to the driver of their brand. load_glasses tries the kinds in
 * auto-detect order and calls detect_glasses for each; that picks a detector from the context by
 * name, or falls back to without_driver, which scans USB to choose the error. Failures travel as
 * DeviceError values.
 */
#include "ar_drivers/discovery.h"

#include <algorithm>

#include <fmt/format.h>

#include "json/json.h"
#include "logging/log_target.h"

namespace ar_drivers {
namespace {

namespace kind = ar_driver_utils::device_kind;

std::string_view variant_name(const ArDeviceType& device_kind) {
  return json::Codec<ArDeviceType>::variant_name(device_kind);
}

// A kind whose brand is not built into this program: glasses of that kind that are not plugged
// in are simply not found.
DetectResult without_driver(const DriverContext& context, const ArDeviceType& device_kind) {
  const std::string missing =
      fmt::format("{} driver is not built yet", json::debug_text(device_kind));
  // Remote glasses get the missing-driver error at once, whatever is plugged in.
  if (std::holds_alternative<kind::Remote>(device_kind)) {
    return std::unexpected(DeviceError::other_string(missing));
  }
  const auto scan = context.hid.scan_usb_devices();
  if (!scan) return std::unexpected(scan.error());
  // Compares the whole kind, including data held in the variant, whereas the choice of a detector
  // goes by the variant's name alone.
  const bool plugged_in = std::ranges::any_of(*scan, [&](const ConnectedGlassesInfo& glasses) {
    return glasses.device_type == device_kind;
  });
  if (!plugged_in) return std::unexpected(DeviceError::not_found());
  return std::unexpected(DeviceError::other_string(missing));
}

}  // namespace

DetectResult detect_glasses(const ArDeviceType& device_kind, const GlassesConfig& config,
                            const DriverContext& context) {
  // These kinds are refused before the detectors are searched, so a detector registered under
  // their name would not be reached.
  if (std::holds_alternative<kind::Virtual>(device_kind) ||
      std::holds_alternative<kind::OpenXR>(device_kind)) {
    return std::unexpected(DeviceError::not_found());
  }
  if (std::holds_alternative<kind::VitureBle>(device_kind)) {
    return std::unexpected(
        DeviceError::other("Bluetooth feature not enabled or not supported on this platform"));
  }
  const std::string_view name = variant_name(device_kind);
  // The first detector with a matching name decides: its failure is returned as it is, and no
  // later one is tried.
  for (const BrandDetector& brand : context.detectors) {
    if (brand.kind == name) return brand.detect(context, device_kind, config);
  }
  return without_driver(context, device_kind);
}

DetectResult load_glasses(const GlassesConfig& config, const DriverContext& context) {
  for (const ArDeviceType& device_kind : ar_driver_utils::auto_detect_kinds()) {
    auto device = detect_glasses(device_kind, config, context);
    // The first success ends the search, so the order of the kinds sets the priority.
    if (device) return device;
    logging::log_target("ar_drivers")
        .debug("load_glasses: {} not available: {}", json::debug_text(device_kind),
               device.error().text());
  }
  // The separate errors go to the debug log; the caller sees just "not found".
  return std::unexpected(DeviceError::not_found());
}

std::vector<ConnectedGlassesInfo> list_connected_glasses(const DriverContext& context) {
  auto scan = context.hid.scan_usb_devices();
  // A failed scan looks the same to the caller as no glasses.
  if (!scan) return {};
  return std::move(*scan);
}

const DriverContext& native_driver_context() {
  static const DriverContext context{native_hid_manager()};
  return context;
}

}  // namespace ar_drivers
