/*
 * Carries glasses settings between the stored documents, the camera commands and the outgoing
 * messages. In the two functions that take the glasses state by pointer, null means that only the
 * field of view is handled.
 */
#include "persistent_resources/glasses_settings.h"

namespace persistent_resources {

void apply_glasses_settings_update(const common_kvo::GlassesSettingsUpdate& update,
                                   CameraFovCommands& commands, GlassState* glass_state) {
  if (update.camera_fov) commands.update_camera_fov(*update.camera_fov);
  if (!glass_state || !update.glass_state) return;
  (void)glass_state->set(*update.glass_state);
  // Runs after set, which puts in the new state, so the axis pairs are ensured on the new value
  // and not on the old one.
  common_kvo::ensure_default_axis_pairs(glass_state->get_mut());
}

void send_glasses_settings_changed(GlassesSettingsOutbox& outbox,
                                   const Persistent<AppSettings>& app,
                                   const GlassState& glass_state) {
  const float camera_fov = app.get().camera_fov_angle;
  outbox.glasses_settings_changed({camera_fov, glass_state.get()});
}

void reset_glasses_settings(CameraFovCommands& commands, GlassesSettingsOutbox& outbox,
                            Persistent<AppSettings>& app, GlassState* glass_state) {
  (void)app.update(
      [](AppSettings& settings) { settings.camera_fov_angle = kDefaultCameraFovAngle; });
  commands.update_camera_fov(kDefaultCameraFovAngle);
  if (!glass_state) return;
  common_kvo::GlassStatePersistent reset = glass_state->get();
  common_kvo::reset_glass_state_keep_name(reset);
  (void)glass_state->set(reset);
  // Sends the local copy, which is moved from only here, after set has used it.
  outbox.glasses_settings_changed({kDefaultCameraFovAngle, std::move(reset)});
}

}  // namespace persistent_resources
