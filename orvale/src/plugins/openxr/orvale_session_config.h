#pragma once

// What orvale wishes of an OpenXR session.

#include "openxr_binding/session_config.h"

namespace orvale::plugins::openxr {

// Alpha blend, then additive, then opaque; the binding's formats and resolutions.
openxr_binding::OxrSessionConfig orvale_session_config();

}  // namespace orvale::plugins::openxr
