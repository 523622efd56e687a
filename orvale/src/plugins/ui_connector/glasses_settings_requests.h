#pragma once

// The UI host's glasses-settings requests: the scene camera's field of view (in AppSettings,
// applied, stored and reported by the observer of UpdateCameraFovTrigger after the handler has
// returned) and the state of the connected glasses, null while none are connected. Failed saves
// are logged by the resource and do not stop the handlers.

#include "common_kvo/glass_state.h"
#include "engine/engine.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/glass_state_resource.h"
#include "persistent_resources/persistent.h"

namespace orvale::plugins::ui_connector {

// UpdateGlassesSettings: queues the field of view; stores and saves a given glasses state as
// received, then gives the running state the default axis pairs when its list is empty.
void update_glasses_settings(const common_kvo::GlassesSettingsUpdate& update,
                             engine::Commands& commands,
                             persistent_resources::GlassState* glass_state);

// ResetGlassesSettings: the field of view back to its default (saved, and queued without a report
// of its own) and, with glasses connected, their state back to its defaults but its name (saved
// and reported).
void reset_glasses_settings(
    engine::Commands& commands, engine::MessageWriter<ipc_messages::ClientMessage>& replies,
    persistent_resources::Persistent<persistent_resources::AppSettings>& app,
    persistent_resources::GlassState* glass_state);

}  // namespace orvale::plugins::ui_connector
