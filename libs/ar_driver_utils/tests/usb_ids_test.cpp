/*
 * Checks the USB id lookups from outside: chosen id pairs for the order of the classifier's rules,
 * a sweep over all 16-bit product ids to show that classifier and model lookups agree, and lists
 * of ids with their models and names. The lists repeat the tables by hand, so an entry changed or
 * removed there has to be changed here as well.
 */
#include <gtest/gtest.h>

#include "ar_driver_utils/usb_ids.h"

namespace {

using namespace ar_driver_utils;
using namespace ar_driver_utils::device_kind;

// The product id comes first, as in glasses_kind_from_usb_ids; an empty expected value means that
// no rule may match.
struct KindCase {
  std::uint16_t product_id;
  std::uint16_t vendor_id;
  std::optional<ArDeviceType> expected;
};

TEST(GlassesKindFromUsbIds, RulesInOrder) {
  // The pairs sit where rules could be confused. Product 0x0424 under Rokid's vendor id stays
  // Xreal, because the rules on product id alone run first. 0x573C under that vendor is Rokid,
  // since Nreal wants 0x0486 with it. 0x0680 with 0x0486 joins halves of two Nreal pairs and
  // matches nothing. 0x0429 is in no table, so only the Rokid vendor rule can claim it.
  const KindCase cases[] = {
      {0x0424, 0x04D2, Xreal{}},      {0x0423, 0x0000, Xreal{}},
      {0x0442, 0xFFFF, Xreal{}},      {0x0437, 0x35CA, XrealOne{}},
      {0x1D9D, 0x0001, XrealOne{}},   {0x573C, 0x04D2, Rokid{}},
      {0xAF50, 0x04D2, Rokid{}},      {0x573C, 0x0486, Nreal{}},
      {0x0680, 0x05A9, Nreal{}},      {0x0680, 0x0486, std::nullopt},
      {0x573C, 0x05A9, std::nullopt}, {0x0680, 0x35CA, std::nullopt},
      {0xAF50, 0x35CA, std::nullopt}, {0x1012, 0x35CA, std::nullopt},
      {0x1011, 0x35CA, Viture{}},     {0x1011, 0x0001, std::nullopt},
      {0xAF50, 0x1BBB, RayNeo{}},     {0xAF50, 0x3941, RayNeo{}},
      {0xAF51, 0x1BBB, std::nullopt}, {0x0429, 0x0001, std::nullopt},
      {0x0429, 0x04D2, Rokid{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glasses_kind_from_usb_ids(c.product_id, c.vendor_id), c.expected)
        << std::hex << c.product_id << ", " << c.vendor_id;
  }
}

// Every product id the classifier names as XREAL or VITURE glasses has a model, and no other.
TEST(GlassesKindFromUsbIds, AgreesWithTheModelLookups) {
  // The counter is wider than the ids: a 16-bit one would wrap from 0xFFFF to 0 and the loop would
  // never end.
  for (std::uint32_t pid = 0; pid <= 0xFFFF; ++pid) {
    const auto id = static_cast<std::uint16_t>(pid);
    // Under this vendor id the Viture rule can be reached, while the XREAL rules ignore the
    // vendor, so one sweep covers all three.
    const auto kind = glasses_kind_from_usb_ids(id, 0x35CA);
    const bool air = xreal_air_model_from_pid(id).has_value();
    const bool one = xreal_one_model_from_pid(id).has_value();
    const bool viture = viture_model_from_pid(id).has_value();
    // An empty kind compares unequal to any device type, so unknown ids count as false on the
    // left.
    ASSERT_EQ(kind == ArDeviceType{Xreal{}}, air) << pid;
    ASSERT_EQ(kind == ArDeviceType{XrealOne{}}, one) << pid;
    // An id shared with an XREAL table would go to XREAL, hence the two exclusions. An id in both
    // XREAL tables would already have failed the check above.
    ASSERT_EQ(kind == ArDeviceType{Viture{}}, viture && !air && !one) << pid;
    ASSERT_EQ(is_viture_product(0x35CA, id), viture) << pid;
  }
}

template <class Model>
struct ModelCase {
  std::uint16_t product_id;
  Model model;
  std::string_view name;
};

// Taking the array by reference lets the compiler deduce its length, and the lookup parameter lets
// one helper serve all three brands; display_name is chosen by the type of Model.
template <class Model, std::size_t N, class Lookup>
void expect_models(const ModelCase<Model> (&cases)[N], Lookup lookup) {
  for (const auto& c : cases) {
    // A lookup that returns an error is unequal to any model, so an unlisted id fails here. The
    // assertion leaves only this helper, and the calling test goes on with the next brand.
    ASSERT_EQ(lookup(c.product_id), c.model) << c.product_id;
    EXPECT_EQ(display_name(c.model), c.name);
  }
}

TEST(ModelLookups, ModelsAndDisplayNames) {
  const ModelCase<XrealAirModel> air[] = {
      {0x0423, XrealAirModel::Air, "XREAL Air"},
      {0x0424, XrealAirModel::Air, "XREAL Air"},
      {0x0427, XrealAirModel::Air2, "XREAL Air 2"},
      {0x0428, XrealAirModel::Air2, "XREAL Air 2"},
      {0x0431, XrealAirModel::Air2Pro, "XREAL Air 2 Pro"},
      {0x0432, XrealAirModel::Air2Pro, "XREAL Air 2 Pro"},
      {0x0425, XrealAirModel::Air2Ultra, "XREAL Air 2 Ultra"},
      {0x0426, XrealAirModel::Air2Ultra, "XREAL Air 2 Ultra"},
      {0x043F, XrealAirModel::XbxA01, "XREAL Xbx A01"},
      {0x0440, XrealAirModel::XbxA01, "XREAL Xbx A01"},
      {0x0441, XrealAirModel::XbxA01Plus, "XREAL Xbx A01 Plus"},
      {0x0442, XrealAirModel::XbxA01Plus, "XREAL Xbx A01 Plus"},
  };
  expect_models(air, xreal_air_model_from_pid);
  const ModelCase<XrealOneModel> one[] = {
      {0x0435, XrealOneModel::OnePro, "Xreal OnePro"},
      {0x0436, XrealOneModel::OnePro, "Xreal OnePro"},
      {0x0437, XrealOneModel::One, "Xreal One"},
      {0x0438, XrealOneModel::One, "Xreal One"},
      {0x043D, XrealOneModel::OneS, "Xreal OneS"},
      {0x043E, XrealOneModel::OneS, "Xreal OneS"},
      {0x1D9C, XrealOneModel::R1, "Xreal R1"},
      {0x1D9D, XrealOneModel::R1, "Xreal R1"},
  };
  expect_models(one, xreal_one_model_from_pid);
  const ModelCase<VitureModel> viture[] = {
      {0x1011, VitureModel::One, "Viture One"},
      {0x1013, VitureModel::One, "Viture One"},
      {0x1017, VitureModel::One, "Viture One"},
      {0x1015, VitureModel::OneLite, "Viture One Lite"},
      {0x101B, VitureModel::OneLite, "Viture One Lite"},
      {0x1019, VitureModel::Pro, "Viture Pro"},
      {0x101D, VitureModel::Pro, "Viture Pro"},
      {0x1301, VitureModel::Pro2, "Viture Pro 2"},
      {0x1131, VitureModel::Luma, "Viture Luma"},
      {0x1121, VitureModel::LumaPro, "Viture Luma Pro"},
      {0x1141, VitureModel::LumaPro, "Viture Luma Pro"},
      {0x1151, VitureModel::LumaCyber, "Viture Luma Cyber"},
      {0x1101, VitureModel::LumaUltra, "Viture Luma Ultra"},
      {0x1104, VitureModel::LumaUltra, "Viture Luma Ultra"},
      {0x1201, VitureModel::Beast, "Viture Beast"},
      {0x1211, VitureModel::Beast, "Viture Beast"},
  };
  expect_models(viture, viture_model_from_pid);
  EXPECT_EQ(viture_display_name(VitureModel::Pro), "Viture Pro");
  EXPECT_EQ(viture_display_name(std::nullopt), "Viture");
  // Debug text is the enumerator's name, not the display name "XREAL Air 2 Pro".
  EXPECT_EQ(json::debug_text(XrealAirModel::Air2Pro), "Air2Pro");
}

TEST(ModelLookups, OtherProductsGiveTheBrandsText) {
  // The ids lie right beside listed ones: 0x0429 follows 0x0428, 0x1D9E follows 0x1D9D and 0x1100
  // precedes 0x1101.
  EXPECT_EQ(xreal_air_model_from_pid(0x0429).error(), "unsupported XREAL product");
  EXPECT_EQ(xreal_one_model_from_pid(0x1D9E).error(), "unsupported XREAL ONE product");
  EXPECT_EQ(viture_model_from_pid(0x1100).error(), "Unknown Viture product");
  EXPECT_TRUE(is_viture_product(0x35CA, 0x1104));
  // The product id is a listed one, so the vendor id alone causes the refusal.
  EXPECT_FALSE(is_viture_product(0x35CB, 0x1104));
}

}  // namespace
