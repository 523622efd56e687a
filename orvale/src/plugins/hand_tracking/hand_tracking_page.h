#pragma once

// The Hand Tracking section: the enable switch, the gesture switches, the scroll sensitivity and
// the detector's values, and "Reset hand tracking". Every edit is saved at once; the gestures and
// the detector thread follow the settings by themselves.

#include "controller_ui/main_controls_page.h"

namespace orvale::controller_ui {

// Everything but the reset is greyed and inoperable while hand tracking is off.
void hand_tracking_page(Persisted<persistent_resources::HandTrackingSettings>& settings);

}  // namespace orvale::controller_ui
