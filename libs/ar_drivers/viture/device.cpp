/*
 * Finds VITURE glasses over HID and wraps the backend that drives them in a VitureDevice.
 * detect_viture walks the listed product ids and asks select_viture_driver for a backend, which
 * tries the maker's kit first and then, for the models that allow it, plain HID. The first product
 * that yields a backend becomes the device. The device methods here add what does not depend on
 * the backend: a fallback serial number, the name and the pitch.
 */
#include "viture/device.h"

#include <string>

#include "logging/log_target.h"
#include "viture/custom_backend.h"

namespace ar_drivers::viture {
namespace {

spdlog::logger& logger() {
  return logging::log_target("ar_drivers::viture");
}

}  // namespace

DeviceResult<std::optional<std::string>> VitureDevice::serial_number() {
  // Copies the text, because the view is valid only as long as the backend.
  if (const auto serial = backend_->serial_number()) return std::string(*serial);
  // A product id of 0x1011 would give "4113". It names the product and not the unit, so two
  // glasses of one model share it.
  return std::to_string(product_id_);
}

std::string_view VitureDevice::name() const {
  return ar_driver_utils::viture_display_name(model_);
}

std::optional<float> VitureDevice::pitch_adjustment() const {
  if (!model_) return std::nullopt;
  switch (*model_) {
    case VitureModel::One:
    case VitureModel::OneLite:
      return 6.0f;
    case VitureModel::Pro:
    case VitureModel::Pro2:
      return 3.0f;
    case VitureModel::LumaUltra:
      // A known tilt of zero, which differs from the nullopt of an unknown model.
      return 0.0f;
    case VitureModel::Luma:
    case VitureModel::LumaPro:
    case VitureModel::LumaCyber:
    case VitureModel::Beast:
      return -8.5f;
  }
  // Reached only by a value outside the cases above; a new model needs a case there to get a tilt.
  return std::nullopt;
}

DeviceResult<std::unique_ptr<VitureBackend>> select_viture_driver(
    const VitureContext& context, std::uint32_t product_id, VitureConfig config,
    std::optional<VitureModel> model) {
  // The config is moved into this call and is not available afterwards; the HID backend below
  // takes none.
  auto official = create_official_backend(static_cast<std::uint16_t>(product_id), std::move(config),
                                          model, context.kit);
  if (official) {
    logger().info("Using official Viture driver");
    return official;
  }
  logger().error("Failed to create official Viture driver: {}", official.error().text());
  // These models stop here with a general error, so the kit's own reason is found only in the log
  // line above.
  if (!model || model == VitureModel::LumaUltra || model == VitureModel::Beast) {
    return std::unexpected(DeviceError::other("Viture requires official SDK"));
  }
  logger().info("Using custom Viture driver");
  auto custom = VitureCustomBackend::create(context.hid, model, context.pause);
  if (!custom) return std::unexpected(custom.error());
  return std::unique_ptr<VitureBackend>(std::move(*custom));
}

DetectResult detect_viture(const VitureContext& context, const GlassesConfig& config) {
  const auto product_ids = context.hid.list_product_ids(kVendorId);
  // A failed scan is reported like an empty one, as NotFound, and its cause is not passed on.
  if (!product_ids) return std::unexpected(DeviceError::not_found());
  for (const std::uint32_t product_id : *product_ids) {
    const auto pid = static_cast<std::uint16_t>(product_id);
    const auto model = ar_driver_utils::viture_model_from_pid(pid);
    // The lookup uses the low 16 bits of the id. An unknown product is skipped here, so the
    // unknown-model case of select_viture_driver does not arise from this loop.
    if (!model) {
      logger().debug("Viture HID product 0x{:04X} is not a valid Viture model", product_id);
      continue;
    }
    auto backend =
        select_viture_driver(context, product_id, config.viture.value_or(VitureConfig{}), *model);
    if (!backend) {
      logger().error("Failed to create Viture driver for product id {}: {}", product_id,
                     backend.error().text());
      // One product that cannot be driven does not end the search; its error goes to the log and
      // the next id is tried.
      continue;
    }
    logger().debug("VitureModel present in Hid devices");
    return std::make_unique<VitureDevice>(std::move(*backend), pid, *model);
  }
  return std::unexpected(DeviceError::not_found());
}

DetectResult detect(const DriverContext& context, const ArDeviceType&,
                    const GlassesConfig& config) {
  // Only the HID manager is passed on, so the context keeps its defaults: no kit opener and real
  // sleeping for pauses.
  return detect_viture(VitureContext{context.hid}, config);
}

}  // namespace ar_drivers::viture
