#pragma once

// The headless link to the tracking bridge: commands to the bridge (settings through the gate),
// the bridge's events drained every fixed step, the per-glasses state loaded while glasses are
// connected, head poses re-issued through that state for the pose outputs, the other events
// reported to the UI host, and the standard-input commands turned into bridge commands.

#include <optional>

#include "ar_bridge/ar_bridge.h"
#include "common_kvo/fusion.h"
#include "common_kvo/glass_state.h"
#include "data/glass_setting_apply_gate.h"
#include "data/triggers.h"
#include "engine/engine.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/persistent.h"

namespace orvale::ar_server_plugins {

using GlassState = persistent_resources::Persistent<common_kvo::GlassStatePersistent>;

struct ServerGlassesManager {
  void build(engine::App& app) const;
};

// Every frame: commands to the bridge; ApplyGlassSetting goes to the gate. Read each frame, as
// the server's frames come far more often than its fixed steps and a queue keeps a message for
// two frames only.
void forward_fusion_commands(engine::MessageReader<common_kvo::FusionCommand> commands,
                             engine::ResMut<data::GlassSettingApplyGate> gate,
                             engine::Res<engine::Time> time,
                             engine::Res<ar_bridge::ArBridge> bridge);

// Every fixed step: one gate release and every pending bridge event. Head poses go to the
// FusionEvent queue through the glasses state (the identity while 3DoF is paused; dropped
// without glasses), the others to the UI host.
void glasses_event_system(engine::ResMut<ar_bridge::ArBridge> bridge,
                          engine::Res<engine::Time> time,
                          engine::ResMut<data::GlassSettingApplyGate> gate,
                          std::optional<engine::Res<GlassState>> glass_state,
                          engine::MessageWriter<common_kvo::FusionEvent> events,
                          engine::MessageWriter<ipc_messages::ClientMessage> to_ui,
                          engine::Commands commands);

// Every frame: "r", "rp" and "c" from standard input as bridge commands.
void handle_cli_commands(engine::MessageReader<data::CliCommand> cli_commands,
                         engine::MessageWriter<common_kvo::FusionCommand> commands);

// The head pose as the outputs send it: through the glasses' adjustments in the Y-X-Z angles.
glm::quat mapped_orientation(const common_kvo::GlassStatePersistent& state,
                             const glm::quat& orientation);

}  // namespace orvale::ar_server_plugins
