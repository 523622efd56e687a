// The OpenXR binding's plugins as orvale adds them, after the engine's default plugins: the
// session starts by itself, the renderer draws on the device it shares with the runtime, and the
// frames are paced by the runtime's frame wait alone.

#include "plugins/openxr/xr_plugin_steps.h"

#include "openxr_binding/actions.h"
#include "openxr_binding/events_plugin.h"
#include "openxr_binding/hand_tracking.h"
#include "openxr_binding/init_plugin.h"
#include "openxr_binding/overlay.h"
#include "openxr_binding/reference_space.h"
#include "openxr_binding/render_plugin.h"
#include "openxr_binding/spaces.h"
#include "plugins/openxr/orvale_session_config.h"
#include "xr_core/camera.h"
#include "xr_core/session_plugin.h"

namespace orvale {

std::vector<PluginStep> xr_plugin_steps() {
  using namespace openxr_binding;
  std::vector<PluginStep> steps;
  steps.push_back(plugin_step(xr_core::XrSessionPlugin{.auto_handle = true}));
  steps.push_back(plugin_step(OxrInitPlugin{
      .app_info = {"TarnXR", {0, 0, 1}},
      .exts = OxrExtensionSet::of({"XR_EXT_hand_tracking"}),
      .graphics = {
          .presentation = true, .fallback_engine_name = "orvale", .fallback_engine_version = 16}}));
  steps.push_back(plugin_step(OxrEventsPlugin{}));
  steps.push_back(plugin_step(
      OxrReferenceSpacePlugin{.default_primary_ref_space = XR_REFERENCE_SPACE_TYPE_STAGE}));
  steps.push_back(plugin_step(OxrRenderPlugin{.create_cameras = true, .run_wait_frame = true}));
  steps.push_back(plugin_step(HandTrackingPlugin{.default_hands = true}));
  steps.push_back(plugin_step(xr_core::XrCameraPlugin{}));
  steps.push_back(plugin_step(OxrActionAttachingPlugin{}));
  steps.push_back(plugin_step(OxrActionBindingPlugin{}));
  steps.push_back(plugin_step(OxrActionSyncingPlugin{}));
  steps.push_back(plugin_step(OxrOverlayPlugin{}));
  steps.push_back(plugin_step(OxrSpatialPlugin{}));
  steps.push_back(plugin_step(OxrSpacePatchingPlugin{}));
  // Read when the session is created: it replaces the binding's default.
  steps.push_back({"OxrSessionConfig", [](engine::App& app) {
                     app.insert_resource(plugins::openxr::orvale_session_config());
                   }});
  return steps;
}

}  // namespace orvale
