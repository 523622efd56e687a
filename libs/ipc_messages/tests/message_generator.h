/*
 * Builds random messages for the round-trip tests. Each function makes one message of every kind
 * from the generator, then returns a copy of one chosen at random.
 */
#pragma once

// Random link messages of every variant, from the records' generator.

#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"
#include "record_generator.h"

namespace message_generator {

// The using directive stays inside the function because both message namespaces have a Ping and a
// Pong.
inline ipc_messages::ServerMessage server_message(record_generator::Generator& gen) {
  using namespace ipc_messages::server_message;
  // Braced lists are evaluated from left to right, so a seed gives the same draws in the same
  // order. Adding or moving an entry that draws values changes the messages that follow for that
  // seed.
  const ipc_messages::ServerMessage messages[] = {
      Ping{},
      Pong{},
      Exit{},
      MoveMouseToOrvale{},
      Activate{gen.window()},
      Deactivate{gen.window()},
      ShowPopup{gen.text()},
      StartCalibration{},
      GlassesCommand{gen.fusion_command()},
      HotKeyAction{gen.one_of<common_kvo::HotKeyAction, 4>()},
      CameraMoveInput{gen.f32(), gen.f32(), gen.f32()},
      ZoomOutCamera{},
      SyncDisplayPositions{},
      UpdateGlassesSettings{gen.glasses_settings_update()},
      SyncGlassesSettings{},
      ResetGlassesSettings{},
      KeyboardInput{gen.text(), gen.flag()},
      SetBasicModeCurvature{gen.f32()},
      SetBasicModeGap{gen.f32()},
  };
  // The bound comes from the array, so a new entry can be picked at once. A forgotten one goes
  // unnoticed here; the round-trip test finds it by counting the variants seen.
  return messages[gen.below(std::size(messages))];
}

inline ipc_messages::ClientMessage client_message(record_generator::Generator& gen) {
  using namespace ipc_messages::client_message;
  const ipc_messages::ClientMessage messages[] = {
      Ping{},
      Pong{},
      Connected{},
      Disconnected{},
      AddDisplay{gen.f32(), gen.f32()},
      RemoveAllDisplays{},
      RemoveDisplay{gen.window()},
      CopyDisplay{gen.window()},
      BringAppToCurrentDisplay{},
      CalibrationStarted{},
      CalibrationComplete{},
      GlassesFusionEvent{gen.fusion_event()},
      GlassesSettingsChanged{gen.glasses_settings_update()},
  };
  return messages[gen.below(std::size(messages))];
}

}  // namespace message_generator
