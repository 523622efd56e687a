#pragma once

// The per-model answers of the drivers that are constants: names and display tilts (pitch
// adjustments, in degrees about the glasses' pitch axis; none where the display is not tilted).
// Names of the XREAL Air, XREAL One and VITURE models are ar_driver_utils::display_name.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ar_driver_utils/usb_ids.h"

namespace ar_drivers {

// -35 for the One Pro only.
std::optional<float> xreal_one_pitch_adjustment(ar_driver_utils::XrealOneModel model);

// One and One Lite 6, Pro and Pro 2 3, Luma Ultra 0 (present), the other Lumas and the Beast -8.5;
// none without a model.
std::optional<float> viture_pitch_adjustment(std::optional<ar_driver_utils::VitureModel> model);

// RayNeo models 0 ("RayNeo", the model of unknown glasses) to 14 ("RayNeo GT MAX"); an index past
// the table is model 0.
inline constexpr std::uint8_t rayneo_model_count = 15;
std::string_view rayneo_model_name(std::uint8_t model);
// 50 for the GT MAX, 15 for every other model.
float rayneo_pitch_adjustment(std::uint8_t model);

// Rokid models: 0 "Rokid Air", 1 "Rokid Max", any other "Rokid".
std::string_view rokid_model_name(std::uint8_t model);

}  // namespace ar_drivers
