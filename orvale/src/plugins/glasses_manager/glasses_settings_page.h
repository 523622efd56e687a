#pragma once

// The Glasses section: pausing, brightness, the automatic film, the field of view, the
// sensitivities, calibration and the axis pairing of the connected glasses. Edits of the glasses
// state are saved at once; those the UI host shows are also reported to it.

#include "controller_ui/main_controls_page.h"

namespace orvale::controller_ui {

void glasses_settings_page(GlassesPageInputs& page);

}  // namespace orvale::controller_ui
