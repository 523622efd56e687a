/*
 * Maps glasses models to display names and pitch adjustments. An empty optional means that there
 * is no adjustment for the model, while unknown RayNeo and Rokid numbers fall back to the plain
 * brand name.
 */
#include "ar_drivers/model_tables.h"

#include <array>

namespace ar_drivers {
namespace {

// Indexed by model number; entry 0 doubles as the name for unknown models.
constexpr std::array<std::string_view, rayneo_model_count> rayneo_names = {
    "RayNeo",           "RayNeo Air 1s", "RayNeo Air Plus",   "RayNeo Aries 1.8", "RayNeo Aries LX",
    "RayNeo Air 2",     "RayNeo Air 2s", "RayNeo Air 3s Pro", "RayNeo Air 3s",    "RayNeo Air 3",
    "RayNeo Air 3 Pro", "RayNeo Air 4",  "RayNeo Air 4 Pro",  "RayNeo GT",        "RayNeo GT MAX"};
// Must stay the index of "RayNeo GT MAX" in the table above.
constexpr std::uint8_t rayneo_gt_max = 14;

}  // namespace

std::optional<float> xreal_one_pitch_adjustment(ar_driver_utils::XrealOneModel model) {
  if (model == ar_driver_utils::XrealOneModel::OnePro) return -35.0f;
  return std::nullopt;
}

std::optional<float> viture_pitch_adjustment(std::optional<ar_driver_utils::VitureModel> model) {
  using ar_driver_utils::VitureModel;
  if (!model) return std::nullopt;
  switch (*model) {
    case VitureModel::One:
    case VitureModel::OneLite:
      return 6.0f;
    case VitureModel::Pro:
    case VitureModel::Pro2:
      return 3.0f;
    case VitureModel::LumaUltra:
      // A present zero, which callers can tell from the empty result for an unknown model.
      return 0.0f;
    case VitureModel::Luma:
    case VitureModel::LumaPro:
    case VitureModel::LumaCyber:
    case VitureModel::Beast:
      return -8.5f;
  }
  return std::nullopt;
}

std::string_view rayneo_model_name(std::uint8_t model) {
  // Model 14 gives "RayNeo GT MAX"; 15 is past the end and gives entry 0, "RayNeo".
  return rayneo_names[model < rayneo_model_count ? model : 0];
}

float rayneo_pitch_adjustment(std::uint8_t model) {
  return model == rayneo_gt_max ? 50.0f : 15.0f;
}

std::string_view rokid_model_name(std::uint8_t model) {
  switch (model) {
    case 0:
      return "Rokid Air";
    case 1:
      return "Rokid Max";
    default:
      return "Rokid";
  }
}

}  // namespace ar_drivers
