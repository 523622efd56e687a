#pragma once

// The headless link to the tracking bridge: commands to the bridge (settings through the gate),
// the bridge's events taken by the pose relay (the head poses sent from there at once, through
// the glasses state), the other events drained every fixed step, the per-glasses state held
// while glasses are connected and its changes handed to the relay, the events reported to the
// UI host, and the standard-input commands turned into bridge commands.

#include <optional>

#include "ar_bridge/ar_bridge.h"
#include "ar_server_plugins/pose_relay.h"
#include "common_kvo/fusion.h"
#include "common_kvo/glass_state.h"
#include "data/glass_setting_apply_gate.h"
#include "data/triggers.h"
#include "engine/engine.h"
#include "ipc_messages/client_message.h"

namespace orvale::ar_server_plugins {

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

// Every fixed step: one gate release and every bridge event the relay passed on: the glasses
// state it loaded as a resource, settings to the FusionEvent queue, every event to the UI host.
void glasses_event_system(engine::ResMut<PoseRelay> relay, engine::Res<ar_bridge::ArBridge> bridge,
                          engine::Res<engine::Time> time,
                          engine::ResMut<data::GlassSettingApplyGate> gate,
                          std::optional<engine::Res<GlassState>> glass_state,
                          engine::MessageWriter<common_kvo::FusionEvent> events,
                          engine::MessageWriter<ipc_messages::ClientMessage> to_ui,
                          engine::Commands commands);

// Every frame: a changed glasses state to the relay.
void share_glass_state(std::optional<engine::Res<GlassState>> glass_state,
                       engine::ResMut<PoseRelay> relay);

// Every frame: "r", "rp" and "c" from standard input as bridge commands.
void handle_cli_commands(engine::MessageReader<data::CliCommand> cli_commands,
                         engine::MessageWriter<common_kvo::FusionCommand> commands);

}  // namespace orvale::ar_server_plugins
