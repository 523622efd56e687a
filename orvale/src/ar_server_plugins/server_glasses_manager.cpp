/*
 * Connects the engine's message queues with the tracking bridge and the pose relay. Outward, typed
 * commands become fusion commands, which are sent to the bridge, while glass settings wait in the
 * gate. Inward, each fixed step drains the relay's events, keeps the glasses' state resource and
 * the gate in step with the connection, and reports every event to the UI host. Changes to that
 * resource flow back to the relay at the start of a frame.
 */
#include "ar_server_plugins/server_glasses_manager.h"

#include <variant>

#include "engine/worker.h"
#include "json/debug_text.h"
#include "logging/print_line.h"
#include "platform/folders.h"

namespace orvale::ar_server_plugins {
namespace {

namespace fusion_command = common_kvo::fusion_command;
namespace fusion_event = common_kvo::fusion_event;

const char* cli_command_name(data::CliCommand command) {
  switch (command) {
    case data::CliCommand::Recenter:
      return "Recenter";
    case data::CliCommand::ResetPose:
      return "ResetPose";
    case data::CliCommand::Calibrate:
      return "Calibrate";
  }
  return "Unknown";
}

common_kvo::FusionCommand fusion_command_of(data::CliCommand command) {
  switch (command) {
    case data::CliCommand::Recenter:
      return fusion_command::Recenter{};
    case data::CliCommand::ResetPose:
      return fusion_command::ResetPose{};
    case data::CliCommand::Calibrate:
      break;
  }
  // Calibrate leaves the switch and lands here, so the function returns a value on every path.
  return fusion_command::StartCalibration{};
}

}  // namespace

void forward_fusion_commands(engine::MessageReader<common_kvo::FusionCommand> commands,
                             engine::ResMut<data::GlassSettingApplyGate> gate,
                             engine::Res<engine::Time> time,
                             engine::Res<ar_bridge::ArBridge> bridge) {
  for (const common_kvo::FusionCommand& command : commands.read()) {
    if (const auto* apply = std::get_if<fusion_command::ApplyGlassSetting>(&command)) {
      // Queued with the current time and not sent here; the gate decides when the setting is due.
      gate->queue_apply(apply->setting, time->elapsed_secs_f64());
      continue;
    }
    logging::print_line("Sending fusion command: " + json::debug_text(command));
    ar_bridge::send_fusion_command(*bridge, command);
  }
}

void glasses_event_system(engine::ResMut<PoseRelay> relay, engine::Res<ar_bridge::ArBridge> bridge,
                          engine::Res<engine::Time> time,
                          engine::ResMut<data::GlassSettingApplyGate> gate,
                          std::optional<engine::Res<GlassState>> glass_state,
                          engine::MessageWriter<common_kvo::FusionEvent> events,
                          engine::MessageWriter<ipc_messages::ClientMessage> to_ui,
                          engine::Commands commands) {
  // At most one setting is released per step, before this step's events can change the gate.
  if (auto setting = gate->take_due_apply(time->elapsed_secs_f64()))
    data::send_released_setting(*gate, *bridge, *setting);

  // Whether glasses are held once this step's commands are applied.
  bool held = glass_state.has_value();
  // Drains everything waiting, since one step may have to cover several events. Inserting and
  // removing the resource is deferred, so glass_state keeps showing the situation from before the
  // step; held follows the changes instead. With a connection and a disconnection in one step,
  // glass_state is still empty, yet held is true and the state just queued is removed again.
  while (auto relayed = relay->next_event()) {
    common_kvo::FusionEvent& event = relayed->event;
    if (relayed->loaded) {
      logging::print_line("Glasses local state: " + json::debug_text(relayed->loaded->get()));
      gate->glasses_connected();
      held = true;
      // Moves only the state out; the event itself stays whole for the report to the UI below.
      commands.insert_resource(std::move(*relayed->loaded));
    } else if (std::holds_alternative<fusion_event::GlassDisconnected>(event)) {
      gate->glasses_disconnected();
      // Without held glasses there is no resource to remove, as after a second disconnection in a
      // row.
      if (held) commands.remove_resource<GlassState>();
      held = false;
    } else if (const auto* read = std::get_if<fusion_event::GlassSetting>(&event)) {
      // The gate learns of the value that was read before other systems get the event.
      gate->note_read(read->setting);
      events.write(event);
    } else if (std::holds_alternative<fusion_event::SupportedGlassSettings>(event) ||
               std::holds_alternative<fusion_event::GlassSettingReadFailed>(event)) {
      events.write(event);
    }
    // Has to come last, because it moves the event that the branches above read and copy.
    to_ui.write(ipc_messages::client_message::GlassesFusionEvent{std::move(event)});
  }
}

void share_glass_state(std::optional<engine::Res<GlassState>> glass_state,
                       engine::ResMut<PoseRelay> relay) {
  // Unchanged frames cost no copy and no lock on the relay. Without glasses there is no resource,
  // and nothing is sent.
  if (glass_state && glass_state->is_changed()) relay->update_glass_state((*glass_state)->get());
}

void handle_cli_commands(engine::MessageReader<data::CliCommand> cli_commands,
                         engine::MessageWriter<common_kvo::FusionCommand> commands) {
  for (const data::CliCommand command : cli_commands.read()) {
    logging::print_line(std::string("Received CLI command: ") + cli_command_name(command));
    // Goes through the queue and not straight to the bridge, so typed commands take the same path
    // and get the same printed line as other fusion commands.
    commands.write(fusion_command_of(command));
  }
}

void ServerGlassesManager::build(engine::App& app) const {
  // The receiver is moved out of the bridge resource, which leaves the relay as the only taker of
  // bridge events.
  ar_drivers::Receiver<common_kvo::FusionEvent>& bridge_events =
      app.world().resource_mut<ar_bridge::ArBridge>().event_receiver();
  engine::add_worker_resource(
      app, PoseRelay(std::move(bridge_events), platform::base_storage_directory()));
  // The update systems are chained: a typed command is written before the forwarder reads the
  // queue, and a setting is queued in the gate before the flush runs.
  app.insert_resource(data::GlassSettingApplyGate{})
      .add_systems(engine::First, engine::fn<share_glass_state>)
      .add_systems(engine::FixedPreUpdate, engine::fn<glasses_event_system>)
      .add_systems(engine::Update, engine::chain(engine::fn<handle_cli_commands>,
                                                 engine::fn<forward_fusion_commands>,
                                                 engine::fn<data::flush_glass_setting_applies>));
}

}  // namespace orvale::ar_server_plugins
