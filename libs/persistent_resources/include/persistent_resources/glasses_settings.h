#pragma once

// The glasses settings the UI host edits: the scene camera's field of view (in AppSettings) and
// the state of the connected glasses. A glasses state exists only while glasses are connected,
// so the handlers take it as a pointer that may be null. Failed saves are logged by the resource
// and do not stop the handlers.

#include "common_kvo/glass_state.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"

namespace persistent_resources {

// The engine's command queue: the field of view is applied (and stored and reported) by the
// observer of the trigger, after the handler has returned.
class CameraFovCommands {
 public:
  virtual ~CameraFovCommands() = default;
  virtual void update_camera_fov(float degrees) = 0;
};

// The queue of messages to the UI host (GlassesSettingsChanged).
class GlassesSettingsOutbox {
 public:
  virtual ~GlassesSettingsOutbox() = default;
  virtual void glasses_settings_changed(common_kvo::GlassesSettingsUpdate update) = 0;
};

using GlassState = Persistent<common_kvo::GlassStatePersistent>;

// UpdateGlassesSettings: queues the field of view; stores and saves a given glasses state as
// received, then gives the running state the default axis pairs when its list is empty.
void apply_glasses_settings_update(const common_kvo::GlassesSettingsUpdate& update,
                                   CameraFovCommands& commands, GlassState* glass_state);

// SyncGlassesSettings: reports the field of view and the glasses state.
void send_glasses_settings_changed(GlassesSettingsOutbox& outbox,
                                   const Persistent<AppSettings>& app,
                                   const GlassState& glass_state);

// ResetGlassesSettings: the field of view back to its default (saved and queued) and, with
// glasses connected, their state back to its defaults but its name (saved and reported).
void reset_glasses_settings(CameraFovCommands& commands, GlassesSettingsOutbox& outbox,
                            Persistent<AppSettings>& app, GlassState* glass_state);

}  // namespace persistent_resources
