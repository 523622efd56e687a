#include "ar_server_plugins/server_glasses_manager.h"

#include <variant>

#include "ar_driver_utils/euler_yxz.h"
#include "json/debug_text.h"
#include "logging/print_line.h"
#include "persistent_resources/glass_state_resource.h"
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
  return fusion_command::StartCalibration{};
}

}  // namespace

glm::quat mapped_orientation(const common_kvo::GlassStatePersistent& state,
                             const glm::quat& orientation) {
  if (state.pause_3dof) return glm::quat{1, 0, 0, 0};
  return ar_driver_utils::quat_from_euler_yxz(
      common_kvo::axis_sensitivity_by_pairs(state, ar_driver_utils::euler_yxz(orientation)));
}

void forward_fusion_commands(engine::MessageReader<common_kvo::FusionCommand> commands,
                             engine::ResMut<data::GlassSettingApplyGate> gate,
                             engine::Res<engine::Time> time,
                             engine::Res<ar_bridge::ArBridge> bridge) {
  for (const common_kvo::FusionCommand& command : commands.read()) {
    if (const auto* apply = std::get_if<fusion_command::ApplyGlassSetting>(&command)) {
      gate->queue_apply(apply->setting, time->elapsed_secs_f64());
      continue;
    }
    logging::print_line("Sending fusion command: " + json::debug_text(command));
    ar_bridge::send_fusion_command(*bridge, command);
  }
}

void glasses_event_system(engine::ResMut<ar_bridge::ArBridge> bridge,
                          engine::Res<engine::Time> time,
                          engine::ResMut<data::GlassSettingApplyGate> gate,
                          std::optional<engine::Res<GlassState>> glass_state,
                          engine::MessageWriter<common_kvo::FusionEvent> events,
                          engine::MessageWriter<ipc_messages::ClientMessage> to_ui,
                          engine::Commands commands) {
  if (auto setting = gate->take_due_apply(time->elapsed_secs_f64()))
    data::send_released_setting(*gate, *bridge, *setting);

  // The state the poses go through, as it will be once this step's commands are applied: a
  // state loaded or dropped in this step counts for the events after it.
  std::optional<common_kvo::GlassStatePersistent> state;
  if (glass_state) state = (*glass_state)->get();
  while (auto event = bridge->event_receiver().try_recv()) {
    if (const auto* update = std::get_if<fusion_event::UpdateImu>(&*event)) {
      if (state) {
        events.write(fusion_event::UpdateImu{mapped_orientation(*state, update->orientation),
                                             update->position});
      }
      continue;
    }
    if (const auto* connected = std::get_if<fusion_event::GlassConnected>(&*event)) {
      if (!state) {
        GlassState loaded = persistent_resources::load_glass_state(
            connected->name, platform::base_storage_directory());
        if (loaded.get().axis_pairs.empty())
          common_kvo::ensure_default_axis_pairs(loaded.get_mut());
        logging::print_line("Glasses local state: " + json::debug_text(loaded.get()));
        gate->glasses_connected();
        state = loaded.get();
        commands.insert_resource(std::move(loaded));
      }
    } else if (std::holds_alternative<fusion_event::GlassDisconnected>(*event)) {
      gate->glasses_disconnected();
      if (state) commands.remove_resource<GlassState>();
      state.reset();
    } else if (const auto* read = std::get_if<fusion_event::GlassSetting>(&*event)) {
      gate->note_read(read->setting);
      events.write(*event);
    } else if (std::holds_alternative<fusion_event::SupportedGlassSettings>(*event) ||
               std::holds_alternative<fusion_event::GlassSettingReadFailed>(*event)) {
      events.write(*event);
    }
    to_ui.write(ipc_messages::client_message::GlassesFusionEvent{std::move(*event)});
  }
}

void handle_cli_commands(engine::MessageReader<data::CliCommand> cli_commands,
                         engine::MessageWriter<common_kvo::FusionCommand> commands) {
  for (const data::CliCommand command : cli_commands.read()) {
    logging::print_line(std::string("Received CLI command: ") + cli_command_name(command));
    commands.write(fusion_command_of(command));
  }
}

void ServerGlassesManager::build(engine::App& app) const {
  app.insert_resource(data::GlassSettingApplyGate{})
      .add_systems(engine::FixedPreUpdate, engine::fn<glasses_event_system>)
      .add_systems(engine::Update, engine::chain(engine::fn<handle_cli_commands>,
                                                 engine::fn<forward_fusion_commands>,
                                                 engine::fn<data::flush_glass_setting_applies>));
}

}  // namespace orvale::ar_server_plugins
