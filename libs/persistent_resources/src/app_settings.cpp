/*
 * Clears a stored passthrough_camera_id when no passthrough_camera_uid is set beside it, and
 * returns true only when it found such an id to clear.
 */
#include "persistent_resources/app_settings.h"

namespace persistent_resources {

bool clear_legacy_passthrough_camera_id(Persistent<AppSettings>& settings) {
  const AppSettings& current = settings.get();
  if (!current.passthrough_camera_id || current.passthrough_camera_uid) return false;
  (void)settings.update([](AppSettings& s) { s.passthrough_camera_id.reset(); });
  persistent_log().info(
      "Cleared legacy passthrough_camera_id; defaulting to USB/external when available");
  return true;
}

}  // namespace persistent_resources
