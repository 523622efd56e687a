#pragma once

// The glasses-settings report to the UI host: a GlassesSettingsChanged message on the engine's
// queue of messages to it.

#include "engine/engine.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/glass_state_resource.h"
#include "persistent_resources/persistent.h"

namespace orvale::data {

// The scene camera's field of view and the glasses state, as held.
inline void write_glasses_settings_changed(
    engine::MessageWriter<ipc_messages::ClientMessage>& replies,
    const persistent_resources::Persistent<persistent_resources::AppSettings>& app,
    const persistent_resources::GlassState& glass_state) {
  replies.write(ipc_messages::client_message::GlassesSettingsChanged{
      {app.get().camera_fov_angle, glass_state.get()}});
}

}  // namespace orvale::data
