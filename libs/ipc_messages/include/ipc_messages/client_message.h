/*
 * Defines one struct for each message kind, joins them in the ClientMessage variant and describes
 * to the JSON code how each is written. A kind without members becomes a bare string, one with a
 * single member an object from its name to that member, and AddDisplay an object from its name to
 * an array. The structs don't hold their own names: these come from the list at the end, paired by
 * position with the variant's alternatives. A new message therefore needs a struct, an alternative
 * and a name at the same place in both lists, plus a description if it has members.
 */
#pragma once

// The messages the engine sends the UI host over the UI link, each written as one compact JSON
// line with json::to_json.

#include <array>
#include <string_view>
#include <variant>

#include "common_kvo/fusion.h"
#include "common_kvo/glass_state.h"
#include "common_kvo/newtype_description.h"
#include "common_kvo/rendering_window.h"
#include "json/json.h"

namespace ipc_messages {

namespace client_message {
// Messages without members compare equal whenever their types match. They need no json::Describe
// of their own, since the name in the variant is all there is to write.
struct Ping {
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  friend bool operator==(const Pong&, const Pong&) = default;
};
struct Connected {
  friend bool operator==(const Connected&, const Connected&) = default;
};
struct Disconnected {
  friend bool operator==(const Disconnected&, const Disconnected&) = default;
};
// Asks the UI host for a virtual display of this size.
struct AddDisplay {
  // Both sizes are plain floats with no range check. A value that isn't finite is written as null,
  // so a NaN width with height 1080 gives [null,1080.0].
  float width = 0;
  float height = 0;
  friend bool operator==(const AddDisplay&, const AddDisplay&) = default;
};
struct RemoveAllDisplays {
  friend bool operator==(const RemoveAllDisplays&, const RemoveAllDisplays&) = default;
};
struct RemoveDisplay {
  common_kvo::RenderingWindow window;
  friend bool operator==(const RemoveDisplay&, const RemoveDisplay&) = default;
};
// Has the same payload as RemoveDisplay; only the alternative held by the variant, and so the name
// on the line, tells the two apart.
struct CopyDisplay {
  common_kvo::RenderingWindow window;
  friend bool operator==(const CopyDisplay&, const CopyDisplay&) = default;
};
struct BringAppToCurrentDisplay {
  friend bool operator==(const BringAppToCurrentDisplay&,
                         const BringAppToCurrentDisplay&) = default;
};
struct CalibrationStarted {
  friend bool operator==(const CalibrationStarted&, const CalibrationStarted&) = default;
};
struct CalibrationComplete {
  friend bool operator==(const CalibrationComplete&, const CalibrationComplete&) = default;
};
struct GlassesFusionEvent {
  common_kvo::FusionEvent event;
  friend bool operator==(const GlassesFusionEvent&, const GlassesFusionEvent&) = default;
};
struct GlassesSettingsChanged {
  common_kvo::GlassesSettingsUpdate update;
  friend bool operator==(const GlassesSettingsChanged&, const GlassesSettingsChanged&) = default;
};
}  // namespace client_message

// Equal messages are those equal member by member, floats compared as numbers.
struct ClientMessage
    : std::variant<client_message::Ping, client_message::Pong, client_message::Connected,
                   client_message::Disconnected, client_message::AddDisplay,
                   client_message::RemoveAllDisplays, client_message::RemoveDisplay,
                   client_message::CopyDisplay, client_message::BringAppToCurrentDisplay,
                   client_message::CalibrationStarted, client_message::CalibrationComplete,
                   client_message::GlassesFusionEvent, client_message::GlassesSettingsChanged> {
  using variant::variant;
};

}  // namespace ipc_messages

// A specialization must be declared before anything uses json::Describe for that type, which is
// why these stand in the header beside the structs.
template <>
struct json::Describe<ipc_messages::client_message::AddDisplay> {
  using T = ipc_messages::client_message::AddDisplay;
  static constexpr Shape shape = Shape::Tuple;
  // The order here is the order in the JSON array. Both members are floats, so swapping them would
  // still compile and would silently exchange width and height.
  static constexpr auto fields = std::tuple{json::element(&T::width), json::element(&T::height)};
};
template <>
struct json::Describe<ipc_messages::client_message::RemoveDisplay>
    : common_kvo::NewtypeDescription<&ipc_messages::client_message::RemoveDisplay::window> {};
template <>
struct json::Describe<ipc_messages::client_message::CopyDisplay>
    : common_kvo::NewtypeDescription<&ipc_messages::client_message::CopyDisplay::window> {};
template <>
struct json::Describe<ipc_messages::client_message::GlassesFusionEvent>
    : common_kvo::NewtypeDescription<&ipc_messages::client_message::GlassesFusionEvent::event> {};
template <>
struct json::Describe<ipc_messages::client_message::GlassesSettingsChanged>
    : common_kvo::NewtypeDescription<
          &ipc_messages::client_message::GlassesSettingsChanged::update> {};

template <>
struct json::Describe<ipc_messages::ClientMessage> {
  static constexpr std::string_view name = "ClientMessage";
  // Entry i names alternative i of ClientMessage: AddDisplay is at index 4 in both. Too many names
  // for the array size fail to compile, but too few leave empty names at the end, so the size must
  // be raised together with the list.
  static constexpr std::array<std::string_view, 13> variants = {"Ping",
                                                                "Pong",
                                                                "Connected",
                                                                "Disconnected",
                                                                "AddDisplay",
                                                                "RemoveAllDisplays",
                                                                "RemoveDisplay",
                                                                "CopyDisplay",
                                                                "BringAppToCurrentDisplay",
                                                                "CalibrationStarted",
                                                                "CalibrationComplete",
                                                                "GlassesFusionEvent",
                                                                "GlassesSettingsChanged"};
};
