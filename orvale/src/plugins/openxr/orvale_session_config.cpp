/*
 * Builds the session settings from the binding's defaults and overrides the blend modes alone;
 * every other field keeps its default.
 */
#include "plugins/openxr/orvale_session_config.h"

namespace orvale::plugins::openxr {

openxr_binding::OxrSessionConfig orvale_session_config() {
  openxr_binding::OxrSessionConfig config;
  config.blend_modes = {XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND, XR_ENVIRONMENT_BLEND_MODE_ADDITIVE,
                        XR_ENVIRONMENT_BLEND_MODE_OPAQUE};
  return config;
}

}  // namespace orvale::plugins::openxr
