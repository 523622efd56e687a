#pragma once

// The Passthrough section below its "Enable passthrough" switch: the camera picker over the
// cameras the menu keeps listed, a device choice typed in, and the picture's field of view. Every
// edit is saved at once; the passthrough capture follows the settings by itself.

#include <string>
#include <string_view>

#include "controller_ui/main_controls_page.h"
#include "hand_detection/camera.h"

namespace orvale::controller_ui {

// Drawn greyed and inoperable while passthrough is off. The cache is listed anew when empty or
// on "Refresh cameras".
void passthrough_page(bool passthrough_enabled, CameraListCache& cameras,
                      Persisted<persistent_resources::AppSettings>& settings,
                      const hand_detection::CameraBackend& backend);

// The text without Unicode white space at either end.
std::string trim_white_space(std::string_view text);

}  // namespace orvale::controller_ui
