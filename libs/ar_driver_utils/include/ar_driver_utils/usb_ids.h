#pragma once

// Supported glasses among USB HID devices, told by their product and vendor ids, and the model
// of a pair of XREAL Air, XREAL One or VITURE glasses. Pure functions, safe on any thread.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "ar_driver_utils/ar_device_type.h"
#include "json/json.h"

namespace ar_driver_utils {

enum class XrealAirModel : std::uint8_t { Air, Air2, Air2Pro, Air2Ultra, XbxA01, XbxA01Plus };
enum class XrealOneModel : std::uint8_t { OnePro, One, OneS, R1 };
enum class VitureModel : std::uint8_t {
  One,
  OneLite,
  Pro,
  Pro2,
  Luma,
  LumaPro,
  LumaCyber,
  LumaUltra,
  Beast
};

// A failed model lookup: the product id belongs to another product. The text is fixed per brand.
using UnsupportedProduct = std::string_view;

// Only ever Xreal, XrealOne, Rokid, Nreal, RayNeo or Viture; none for anything else.
std::optional<ArDeviceType> glasses_kind_from_usb_ids(std::uint16_t product_id,
                                                      std::uint16_t vendor_id);
bool is_viture_product(std::uint16_t vendor_id, std::uint16_t product_id);

std::expected<XrealAirModel, UnsupportedProduct> xreal_air_model_from_pid(std::uint16_t product_id);
std::expected<XrealOneModel, UnsupportedProduct> xreal_one_model_from_pid(std::uint16_t product_id);
std::expected<VitureModel, UnsupportedProduct> viture_model_from_pid(std::uint16_t product_id);

// The glasses' name that the drivers report ("XREAL Air 2 Pro", "Xreal One", "Viture Pro").
std::string_view display_name(XrealAirModel model);
std::string_view display_name(XrealOneModel model);
std::string_view display_name(VitureModel model);
// "Viture" for a VITURE device without a model.
std::string_view viture_display_name(std::optional<VitureModel> model);

}  // namespace ar_driver_utils

template <>
struct json::Describe<ar_driver_utils::XrealAirModel> {
  static constexpr std::string_view name = "XrealAirModel";
  static constexpr std::array<std::string_view, 6> variants = {"Air",       "Air2",   "Air2Pro",
                                                               "Air2Ultra", "XbxA01", "XbxA01Plus"};
};

template <>
struct json::Describe<ar_driver_utils::XrealOneModel> {
  static constexpr std::string_view name = "XrealOneModel";
  static constexpr std::array<std::string_view, 4> variants = {"OnePro", "One", "OneS", "R1"};
};

template <>
struct json::Describe<ar_driver_utils::VitureModel> {
  static constexpr std::string_view name = "VitureModel";
  static constexpr std::array<std::string_view, 9> variants = {
      "One", "OneLite", "Pro", "Pro2", "Luma", "LumaPro", "LumaCyber", "LumaUltra", "Beast"};
};
