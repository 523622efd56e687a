/*
 * Classifies glasses by their USB ids and gives models their display names, all from constant
 * tables searched from the front. The kind lookup asks the same model lookups that callers use, so
 * a product added to a table is known to both at once. Ids and names sit in separate tables
 * because several product ids can share a model; a new model needs an entry in each.
 */
#include "ar_driver_utils/usb_ids.h"

#include <span>

namespace ar_driver_utils {
namespace {

template <class Model>
struct ProductEntry {
  std::uint16_t product_id;
  Model model;
};

template <class Model>
struct ModelName {
  Model model;
  std::string_view name;
};

// The kind lookup matches these ids without a vendor id, so an entry added here claims that
// product number for every vendor.
constexpr ProductEntry<XrealAirModel> kXrealAirProducts[] = {
    {0x0423, XrealAirModel::Air},        {0x0424, XrealAirModel::Air},
    {0x0427, XrealAirModel::Air2},       {0x0428, XrealAirModel::Air2},
    {0x0431, XrealAirModel::Air2Pro},    {0x0432, XrealAirModel::Air2Pro},
    {0x0425, XrealAirModel::Air2Ultra},  {0x0426, XrealAirModel::Air2Ultra},
    {0x043F, XrealAirModel::XbxA01},     {0x0440, XrealAirModel::XbxA01},
    {0x0441, XrealAirModel::XbxA01Plus}, {0x0442, XrealAirModel::XbxA01Plus},
};

// Keep these ids apart from kXrealAirProducts: the Air table is asked first and would win.
constexpr ProductEntry<XrealOneModel> kXrealOneProducts[] = {
    {0x0435, XrealOneModel::OnePro}, {0x0436, XrealOneModel::OnePro}, {0x0437, XrealOneModel::One},
    {0x0438, XrealOneModel::One},    {0x043D, XrealOneModel::OneS},   {0x043E, XrealOneModel::OneS},
    {0x1D9C, XrealOneModel::R1},     {0x1D9D, XrealOneModel::R1},
};

// For the device kind these ids count only under kVitureVendor, and an id that also stood in an
// XREAL table would be classified as XREAL.
constexpr ProductEntry<VitureModel> kVitureProducts[] = {
    {0x1011, VitureModel::One},       {0x1013, VitureModel::One},
    {0x1017, VitureModel::One},       {0x1015, VitureModel::OneLite},
    {0x101B, VitureModel::OneLite},   {0x1019, VitureModel::Pro},
    {0x101D, VitureModel::Pro},       {0x1301, VitureModel::Pro2},
    {0x1131, VitureModel::Luma},      {0x1121, VitureModel::LumaPro},
    {0x1141, VitureModel::LumaPro},   {0x1151, VitureModel::LumaCyber},
    {0x1101, VitureModel::LumaUltra}, {0x1104, VitureModel::LumaUltra},
    {0x1201, VitureModel::Beast},     {0x1211, VitureModel::Beast},
};

constexpr ModelName<XrealAirModel> kXrealAirNames[] = {
    {XrealAirModel::Air, "XREAL Air"},           {XrealAirModel::Air2, "XREAL Air 2"},
    {XrealAirModel::Air2Pro, "XREAL Air 2 Pro"}, {XrealAirModel::Air2Ultra, "XREAL Air 2 Ultra"},
    {XrealAirModel::XbxA01, "XREAL Xbx A01"},    {XrealAirModel::XbxA01Plus, "XREAL Xbx A01 Plus"},
};

constexpr ModelName<XrealOneModel> kXrealOneNames[] = {
    {XrealOneModel::OnePro, "Xreal OnePro"},
    {XrealOneModel::One, "Xreal One"},
    {XrealOneModel::OneS, "Xreal OneS"},
    {XrealOneModel::R1, "Xreal R1"},
};

constexpr ModelName<VitureModel> kVitureNames[] = {
    {VitureModel::One, "Viture One"},
    {VitureModel::OneLite, "Viture One Lite"},
    {VitureModel::Pro, "Viture Pro"},
    {VitureModel::Pro2, "Viture Pro 2"},
    {VitureModel::Luma, "Viture Luma"},
    {VitureModel::LumaPro, "Viture Luma Pro"},
    {VitureModel::LumaCyber, "Viture Luma Cyber"},
    {VitureModel::LumaUltra, "Viture Luma Ultra"},
    {VitureModel::Beast, "Viture Beast"},
};

// The first match wins. Callers spell out Model because it cannot be deduced from a plain array
// passed as a span. The error comes back as given, so every unknown id of a brand yields the same
// text.
template <class Model>
std::expected<Model, UnsupportedProduct> find_model(std::span<const ProductEntry<Model>> products,
                                                    std::uint16_t product_id,
                                                    UnsupportedProduct error) {
  for (const auto& entry : products) {
    if (entry.product_id == product_id) return entry.model;
  }
  return std::unexpected(error);
}

// A model without an entry gives an empty view, not an error, so a forgotten name shows up as
// blank text.
template <class Model>
std::string_view find_name(std::span<const ModelName<Model>> names, Model model) {
  for (const auto& entry : names) {
    if (entry.model == model) return entry.name;
  }
  return {};
}

constexpr std::uint16_t kRokidVendor = 0x04D2;
constexpr std::uint16_t kVitureVendor = 0x35CA;

// The ids count only as pairs: 0x0680 with vendor 0x0486 is refused, although each occurs in a
// valid pair.
bool is_nreal(std::uint16_t product_id, std::uint16_t vendor_id) {
  return (product_id == 0x573C && vendor_id == 0x0486) ||
         (product_id == 0x0680 && vendor_id == 0x05A9);
}

bool is_rayneo(std::uint16_t product_id, std::uint16_t vendor_id) {
  return product_id == 0xAF50 && (vendor_id == 0x1BBB || vendor_id == 0x3941);
}

}  // namespace

// The first rule that matches decides, so the order settles overlaps: product 0x0437 under vendor
// 0x35CA is XrealOne, not Viture. An empty result means that no rule knows the device.
std::optional<ArDeviceType> glasses_kind_from_usb_ids(std::uint16_t product_id,
                                                      std::uint16_t vendor_id) {
  using namespace device_kind;
  // The XREAL rules look at the product id alone and come first.
  if (xreal_air_model_from_pid(product_id)) return Xreal{};
  if (xreal_one_model_from_pid(product_id)) return XrealOne{};
  if (is_nreal(product_id, vendor_id)) return Nreal{};
  // This rule accepts any product id of its vendor, so it also takes 0xAF50 under 0x04D2, a
  // product number the RayNeo rule uses with other vendors.
  if (vendor_id == kRokidVendor) return Rokid{};
  // The vendor id goes first here, unlike in the neighbouring helpers. Both are 16-bit integers,
  // so swapped arguments would still compile.
  if (is_viture_product(vendor_id, product_id)) return Viture{};
  if (is_rayneo(product_id, vendor_id)) return RayNeo{};
  return std::nullopt;
}

bool is_viture_product(std::uint16_t vendor_id, std::uint16_t product_id) {
  return vendor_id == kVitureVendor && viture_model_from_pid(product_id).has_value();
}

std::expected<XrealAirModel, UnsupportedProduct> xreal_air_model_from_pid(
    std::uint16_t product_id) {
  return find_model<XrealAirModel>(kXrealAirProducts, product_id, "unsupported XREAL product");
}

std::expected<XrealOneModel, UnsupportedProduct> xreal_one_model_from_pid(
    std::uint16_t product_id) {
  return find_model<XrealOneModel>(kXrealOneProducts, product_id, "unsupported XREAL ONE product");
}

std::expected<VitureModel, UnsupportedProduct> viture_model_from_pid(std::uint16_t product_id) {
  return find_model<VitureModel>(kVitureProducts, product_id, "Unknown Viture product");
}

std::string_view display_name(XrealAirModel model) {
  return find_name<XrealAirModel>(kXrealAirNames, model);
}
std::string_view display_name(XrealOneModel model) {
  return find_name<XrealOneModel>(kXrealOneNames, model);
}
std::string_view display_name(VitureModel model) {
  return find_name<VitureModel>(kVitureNames, model);
}

// Falls back to the bare brand name when the model is not known.
std::string_view viture_display_name(std::optional<VitureModel> model) {
  return model ? display_name(*model) : "Viture";
}

}  // namespace ar_driver_utils
