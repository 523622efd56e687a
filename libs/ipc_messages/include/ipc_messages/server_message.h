/*
 * Defines the messages that can be read from a line, joins them in the ServerMessage variant and
 * describes their JSON forms. parse_server_message picks the alternative by the name in the text,
 * then fills the struct through its json::Describe: a single member is read directly, several from
 * an array in the declared order. Struct, alternative, name and description must therefore change
 * together. Reading checks types and number ranges but not meaning, so key names and camera values
 * still have to be judged by whoever handles the message.
 */
#pragma once

// The messages the UI host sends the engine over the UI link, one JSON text per line.

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "common_kvo/fusion.h"
#include "common_kvo/glass_state.h"
#include "common_kvo/hot_key_action.h"
#include "common_kvo/newtype_description.h"
#include "common_kvo/rendering_window.h"
#include "json/json.h"

namespace ipc_messages {

namespace server_message {
// A message without members may arrive as "Ping" or as {"Ping": null}; an object such as {"Ping":
// {}} is refused, because there is nothing for it to fill.
struct Ping {
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  friend bool operator==(const Pong&, const Pong&) = default;
};
struct Exit {
  friend bool operator==(const Exit&, const Exit&) = default;
};
struct MoveMouseToOrvale {
  friend bool operator==(const MoveMouseToOrvale&, const MoveMouseToOrvale&) = default;
};
// The window is a whole record, not an id: {"Activate":{"id":1}} is refused for its missing name.
// Unknown members inside the record are skipped.
struct Activate {
  common_kvo::RenderingWindow window;
  friend bool operator==(const Activate&, const Activate&) = default;
};
struct Deactivate {
  common_kvo::RenderingWindow window;
  friend bool operator==(const Deactivate&, const Deactivate&) = default;
};
struct ShowPopup {
  std::string text;
  friend bool operator==(const ShowPopup&, const ShowPopup&) = default;
};
struct StartCalibration {
  friend bool operator==(const StartCalibration&, const StartCalibration&) = default;
};
struct GlassesCommand {
  common_kvo::FusionCommand command;
  friend bool operator==(const GlassesCommand&, const GlassesCommand&) = default;
};
struct HotKeyAction {
  // The type is written with its namespace because inside this struct the plain name HotKeyAction
  // means the struct itself.
  common_kvo::HotKeyAction action = common_kvo::HotKeyAction::BackToOrvale;
  friend bool operator==(const HotKeyAction&, const HotKeyAction&) = default;
};
// One movement vector of the remote camera input; each axis -1, 0 or 1 from the UI's move pad.
struct CameraMoveInput {
  // Reading does not hold an axis to whole steps: [0.0,0.5,0.0] is accepted and keeps its 0.5.
  // Integers are taken as well, so [1, 0, -1] gives 1, 0 and -1.
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const CameraMoveInput&, const CameraMoveInput&) = default;
};
struct ZoomOutCamera {
  friend bool operator==(const ZoomOutCamera&, const ZoomOutCamera&) = default;
};
struct SyncDisplayPositions {
  friend bool operator==(const SyncDisplayPositions&, const SyncDisplayPositions&) = default;
};
struct UpdateGlassesSettings {
  // Both settings are optional. {} is accepted and leaves them empty, so a handler must test for a
  // value before using one. The update may also come as an array, such as [30,null].
  common_kvo::GlassesSettingsUpdate update;
  friend bool operator==(const UpdateGlassesSettings&, const UpdateGlassesSettings&) = default;
};
struct SyncGlassesSettings {
  friend bool operator==(const SyncGlassesSettings&, const SyncGlassesSettings&) = default;
};
struct ResetGlassesSettings {
  friend bool operator==(const ResetGlassesSettings&, const ResetGlassesSettings&) = default;
};
// A key name in the key-binding naming ("KeyW", "ShiftLeft"); unchecked here.
struct KeyboardInput {
  // "NoSuchKey" is accepted like a real name, so the handler must be ready for a lookup that finds
  // nothing.
  std::string key;
  bool pressed = false;
  friend bool operator==(const KeyboardInput&, const KeyboardInput&) = default;
};
struct SetBasicModeCurvature {
  // Any number that fits a float is accepted. 1e39 is refused as too large, while a tiny one such
  // as 1e-50 is rounded to 0.
  float curvature = 0;
  friend bool operator==(const SetBasicModeCurvature&, const SetBasicModeCurvature&) = default;
};
struct SetBasicModeGap {
  // May be negative: -1 is read as it stands.
  float gap = 0;
  friend bool operator==(const SetBasicModeGap&, const SetBasicModeGap&) = default;
};
}  // namespace server_message

// A type of its own, so that json::Describe can be specialized for it, with the variant's
// constructors inherited so that an alternative converts directly. A default-constructed
// ServerMessage holds the first alternative, Ping; putting another one first would change that.
struct ServerMessage
    : std::variant<server_message::Ping, server_message::Pong, server_message::Exit,
                   server_message::MoveMouseToOrvale, server_message::Activate,
                   server_message::Deactivate, server_message::ShowPopup,
                   server_message::StartCalibration, server_message::GlassesCommand,
                   server_message::HotKeyAction, server_message::CameraMoveInput,
                   server_message::ZoomOutCamera, server_message::SyncDisplayPositions,
                   server_message::UpdateGlassesSettings, server_message::SyncGlassesSettings,
                   server_message::ResetGlassesSettings, server_message::KeyboardInput,
                   server_message::SetBasicModeCurvature, server_message::SetBasicModeGap> {
  using variant::variant;
};

// One received line, without its line end, as one whole JSON document. Keeps no state.
json::Result<ServerMessage> parse_server_message(std::string_view line);

}  // namespace ipc_messages

template <>
struct json::Describe<ipc_messages::server_message::Activate>
    : common_kvo::NewtypeDescription<&ipc_messages::server_message::Activate::window> {};
template <>
struct json::Describe<ipc_messages::server_message::Deactivate>
    : common_kvo::NewtypeDescription<&ipc_messages::server_message::Deactivate::window> {};
template <>
struct json::Describe<ipc_messages::server_message::ShowPopup>
    : common_kvo::NewtypeDescription<&ipc_messages::server_message::ShowPopup::text> {};
template <>
struct json::Describe<ipc_messages::server_message::GlassesCommand>
    : common_kvo::NewtypeDescription<&ipc_messages::server_message::GlassesCommand::command> {};
template <>
struct json::Describe<ipc_messages::server_message::HotKeyAction>
    : common_kvo::NewtypeDescription<&ipc_messages::server_message::HotKeyAction::action> {};
// Tuple shape makes the value an array of exactly three numbers. [1, 0] is refused with "invalid
// length 2", and a fourth element is refused too.
template <>
struct json::Describe<ipc_messages::server_message::CameraMoveInput> {
  using T = ipc_messages::server_message::CameraMoveInput;
  static constexpr Shape shape = Shape::Tuple;
  static constexpr auto fields =
      std::tuple{json::element(&T::x), json::element(&T::y), json::element(&T::z)};
};
template <>
struct json::Describe<ipc_messages::server_message::UpdateGlassesSettings>
    : common_kvo::NewtypeDescription<&ipc_messages::server_message::UpdateGlassesSettings::update> {
};
template <>
struct json::Describe<ipc_messages::server_message::KeyboardInput> {
  using T = ipc_messages::server_message::KeyboardInput;
  static constexpr Shape shape = Shape::Tuple;
  // The key comes first, then the pressed flag, as in ["KeyW",true]. A bare "KeyW" is refused,
  // since the array is required even when only the key matters.
  static constexpr auto fields = std::tuple{json::element(&T::key), json::element(&T::pressed)};
};
template <>
struct json::Describe<ipc_messages::server_message::SetBasicModeCurvature>
    : common_kvo::NewtypeDescription<
          &ipc_messages::server_message::SetBasicModeCurvature::curvature> {};
template <>
struct json::Describe<ipc_messages::server_message::SetBasicModeGap>
    : common_kvo::NewtypeDescription<&ipc_messages::server_message::SetBasicModeGap::gap> {};

template <>
struct json::Describe<ipc_messages::ServerMessage> {
  // Shows up in error texts, as in "expected tuple variant ServerMessage::CameraMoveInput", so
  // renaming it changes those messages.
  static constexpr std::string_view name = "ServerMessage";
  // Paired by position with the alternatives of ServerMessage: CameraMoveInput is at index 10 in
  // both. A swap of two names would still compile but would read one message as another. Matching
  // is exact, so "ping" is unknown, and the refusal lists these names in this order.
  static constexpr std::array<std::string_view, 19> variants = {"Ping",
                                                                "Pong",
                                                                "Exit",
                                                                "MoveMouseToOrvale",
                                                                "Activate",
                                                                "Deactivate",
                                                                "ShowPopup",
                                                                "StartCalibration",
                                                                "GlassesCommand",
                                                                "HotKeyAction",
                                                                "CameraMoveInput",
                                                                "ZoomOutCamera",
                                                                "SyncDisplayPositions",
                                                                "UpdateGlassesSettings",
                                                                "SyncGlassesSettings",
                                                                "ResetGlassesSettings",
                                                                "KeyboardInput",
                                                                "SetBasicModeCurvature",
                                                                "SetBasicModeGap"};
};
