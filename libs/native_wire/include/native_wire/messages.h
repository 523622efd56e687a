/*
 * Models each message set as a std::variant over small structs, one namespace per set, followed by
 * the descriptions that name the alternatives. The sets nest: a FusionCommand travels inside
 * ServerMessage as GlassesCommand, and a FusionEvent inside ClientMessage as GlassesFusionEvent.
 * An alternative's position in its variant must match the position of its name in the Describe
 * table, so additions are made in both places. Several names recur across the namespaces for
 * unrelated types, which makes the qualifier significant.
 */
#pragma once

// The tracking bridge's commands and events, and the two message sets of the engine link.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "native_wire/describe.h"
#include "native_wire/glasses.h"
#include "native_wire/rendering_window.h"

namespace tarn::native {

// There is no "none" value: a zero-initialised action is backToOrvale. The order is repeated in
// Describe<HotKeyAction>::members.
enum class HotKeyAction { backToOrvale, bringAppToCurrentDisplay, recenter, togglePause3Dof };

// Makes a message without payload. The defaulted operator== is needed although there is nothing to
// compare, because comparing two std::variant values requires every alternative to be comparable.
// The macro leaves out the final semicolon, which each use supplies, and it is undefined again
// after the last message namespace so that it does not reach including files.
#define TARN_NATIVE_EMPTY_VARIANT(Name)                         \
  struct Name {                                                 \
    friend bool operator==(const Name&, const Name&) = default; \
  }

namespace fusion_command {
// Not the same type as server_message::StartCalibration. This one reaches a ServerMessage only
// when wrapped in a FusionCommand and then in GlassesCommand.
TARN_NATIVE_EMPTY_VARIANT(StartCalibration);
TARN_NATIVE_EMPTY_VARIANT(StopCalibration);
TARN_NATIVE_EMPTY_VARIANT(ResetCalibration);
TARN_NATIVE_EMPTY_VARIANT(Shutdown);  // the engine's own; never sent by the UI
TARN_NATIVE_EMPTY_VARIANT(Recenter);
TARN_NATIVE_EMPTY_VARIANT(ResetPose);  // the engine's own; never sent by the UI
// Carries the filter together with its parameters, so a default-constructed command selects Plain.
struct SetImuFilter {
  ImuFilterType filter;
  friend bool operator==(const SetImuFilter&, const SetImuFilter&) = default;
};
TARN_NATIVE_EMPTY_VARIANT(QuerySupportedGlassSettings);
// Names the setting by kind, as there is no value to carry yet. The default is brightness, a real
// setting, so a forgotten assignment is not recognisable as such.
struct ReadGlassSetting {
  GlassSettingKind kind = GlassSettingKind::brightness;
  friend bool operator==(const ReadGlassSetting&, const ReadGlassSetting&) = default;
};
// Carries the setting and its new value in one variant, so a kind and a payload of different
// settings cannot be combined.
struct ApplyGlassSetting {
  GlassSetting setting;
  friend bool operator==(const ApplyGlassSetting&, const ApplyGlassSetting&) = default;
};
}  // namespace fusion_command

// The order of the alternatives fixes index(), and Describe<FusionCommand>::variants has to follow
// it: SetImuFilter is 6 and variants[6] is "setImuFilter". A default-constructed FusionCommand
// holds StartCalibration, a real command, so assign the intended alternative before using one.
struct FusionCommand
    : std::variant<fusion_command::StartCalibration, fusion_command::StopCalibration,
                   fusion_command::ResetCalibration, fusion_command::Shutdown,
                   fusion_command::Recenter, fusion_command::ResetPose,
                   fusion_command::SetImuFilter, fusion_command::QuerySupportedGlassSettings,
                   fusion_command::ReadGlassSetting, fusion_command::ApplyGlassSetting> {
  using variant::variant;
};

namespace fusion_event {
// A bare double with no range enforced; the type does not say whether the end is 1 or 100.
struct CalibrationProgress {
  double progress = 0;
  friend bool operator==(const CalibrationProgress&, const CalibrationProgress&) = default;
};
// Has a flag, unlike the empty client_message::CalibrationStarted. Receiving the event is
// therefore not enough; started has to be read as well.
struct CalibrationStarted {
  bool started = false;
  friend bool operator==(const CalibrationStarted&, const CalibrationStarted&) = default;
};
// As with CalibrationStarted, the outcome is in the flag, and false is a possible payload.
struct Calibrated {
  bool calibrated = false;
  friend bool operator==(const Calibrated&, const Calibrated&) = default;
};
struct GlassConnected {
  std::string name;
  friend bool operator==(const GlassConnected&, const GlassConnected&) = default;
};
struct GlassDisconnected {
  std::string name;
  friend bool operator==(const GlassDisconnected&, const GlassDisconnected&) = default;
};
// Four quaternion components (x, y, z, w) and the optional position; no UI code reads them.
struct UpdateImu {
  // The vector does not enforce its length, and a default-constructed event has no components at
  // all, so check the size before indexing.
  std::vector<double> orientation;
  // An absent position and a present but empty vector are different values and compare unequal.
  std::optional<std::vector<double>> position;
  friend bool operator==(const UpdateImu&, const UpdateImu&) = default;
};
// text may be absent, which is not the same as an empty string.
struct VitureStatReport {
  bool flag = false;
  std::optional<std::string> text;
  friend bool operator==(const VitureStatReport&, const VitureStatReport&) = default;
};
struct Error {
  std::string message;
  friend bool operator==(const Error&, const Error&) = default;
};
struct SupportedGlassSettings {
  // Pairs a kind with an optional number, so a setting can be listed without one. The vector keeps
  // the order and does not rule out a kind that appears twice; two lists with the same entries in
  // a different order are unequal.
  std::vector<std::pair<GlassSettingKind, std::optional<std::int32_t>>> settings;
  friend bool operator==(const SupportedGlassSettings&, const SupportedGlassSettings&) = default;
};
struct GlassSetting {
  // Qualified because an unqualified GlassSetting would name this event struct. To relate the
  // value to a GlassSettingKind, map the alternative and not its index: a NativeDisplaySize has
  // index 5 here, but its kind has the value 6.
  native::GlassSetting setting;
  friend bool operator==(const GlassSetting&, const GlassSetting&) = default;
};
struct GlassSettingReadFailed {
  // A failed read has just the kind to report, while a GlassSetting event carries the value too.
  // No error text is included.
  GlassSettingKind kind = GlassSettingKind::brightness;
  friend bool operator==(const GlassSettingReadFailed&, const GlassSettingReadFailed&) = default;
};
}  // namespace fusion_event

// Default-constructs to CalibrationProgress with 0, so an untouched FusionEvent looks like a real
// progress report.
struct FusionEvent
    : std::variant<fusion_event::CalibrationProgress, fusion_event::CalibrationStarted,
                   fusion_event::Calibrated, fusion_event::GlassConnected,
                   fusion_event::GlassDisconnected, fusion_event::UpdateImu,
                   fusion_event::VitureStatReport, fusion_event::Error,
                   fusion_event::SupportedGlassSettings, fusion_event::GlassSetting,
                   fusion_event::GlassSettingReadFailed> {
  using variant::variant;
};

namespace server_message {
TARN_NATIVE_EMPTY_VARIANT(Ping);  // ping, pong and exit are the engine's; never sent by the UI
TARN_NATIVE_EMPTY_VARIANT(Pong);
TARN_NATIVE_EMPTY_VARIANT(Exit);
TARN_NATIVE_EMPTY_VARIANT(MoveMouseToOrvale);
struct Activate {
  RenderingWindow window;
  friend bool operator==(const Activate&, const Activate&) = default;
};
struct Deactivate {
  RenderingWindow window;
  friend bool operator==(const Deactivate&, const Deactivate&) = default;
};
struct ShowPopup {
  std::string text;
  friend bool operator==(const ShowPopup&, const ShowPopup&) = default;
};
// An empty message at index 7 of ServerMessage. A GlassesCommand holding
// fusion_command::StartCalibration is a different message at index 8, and the two never compare
// equal.
TARN_NATIVE_EMPTY_VARIANT(StartCalibration);
// Wraps the complete FusionCommand set as a single alternative, so adding a command there leaves
// the indices of ServerMessage unchanged.
struct GlassesCommand {
  FusionCommand command;
  friend bool operator==(const GlassesCommand&, const GlassesCommand&) = default;
};
struct HotKeyAction {
  // Both uses of native:: are needed, as HotKeyAction alone means this struct here. The default is
  // an actual action, not a neutral one.
  native::HotKeyAction action = native::HotKeyAction::backToOrvale;
  friend bool operator==(const HotKeyAction&, const HotKeyAction&) = default;
};
struct CameraMoveInput {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const CameraMoveInput&, const CameraMoveInput&) = default;
};
TARN_NATIVE_EMPTY_VARIANT(ZoomOutCamera);
TARN_NATIVE_EMPTY_VARIANT(SyncDisplayPositions);
// Uses the same payload type as client_message::GlassesSettingsChanged, so a change to
// GlassesSettingsUpdate affects both message sets.
struct UpdateGlassesSettings {
  GlassesSettingsUpdate update;
  friend bool operator==(const UpdateGlassesSettings&, const UpdateGlassesSettings&) = default;
};
TARN_NATIVE_EMPTY_VARIANT(SyncGlassesSettings);
TARN_NATIVE_EMPTY_VARIANT(ResetGlassesSettings);
// The key's code name ("KeyW") and whether it went down.
struct KeyboardInput {
  std::string key;
  // Starts as false, so a message in which just the key was set reads as a release.
  bool pressed = false;
  friend bool operator==(const KeyboardInput&, const KeyboardInput&) = default;
};
// Like the gap message below, it holds an unconstrained double: negative values and NaN fit the
// type.
struct SetBasicModeCurvature {
  double curvature = 0;
  friend bool operator==(const SetBasicModeCurvature&, const SetBasicModeCurvature&) = default;
};
struct SetBasicModeGap {
  double gap = 0;
  friend bool operator==(const SetBasicModeGap&, const SetBasicModeGap&) = default;
};
}  // namespace server_message

// The order of the alternatives is the order of the names in Describe<ServerMessage>:
// KeyboardInput is index 16 and variants[16] is "keyboardInput". Inserting in the middle shifts
// the index of everything after it, and with it the hash seeds in hash.h.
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

namespace client_message {
TARN_NATIVE_EMPTY_VARIANT(Ping);
TARN_NATIVE_EMPTY_VARIANT(Pong);
TARN_NATIVE_EMPTY_VARIANT(Connected);
TARN_NATIVE_EMPTY_VARIANT(Disconnected);
// The size is held as doubles and starts at 0 by 0; nothing here demands a positive or whole
// number.
struct AddDisplay {
  double width = 0;
  double height = 0;
  friend bool operator==(const AddDisplay&, const AddDisplay&) = default;
};
TARN_NATIVE_EMPTY_VARIANT(RemoveAllDisplays);
// Removes by window value, whereas RemoveAllDisplays has no payload and so cannot be limited to
// one.
struct RemoveDisplay {
  RenderingWindow window;
  friend bool operator==(const RemoveDisplay&, const RemoveDisplay&) = default;
};
struct CopyDisplay {
  RenderingWindow window;
  friend bool operator==(const CopyDisplay&, const CopyDisplay&) = default;
};
TARN_NATIVE_EMPTY_VARIANT(BringAppToCurrentDisplay);
// Empty, so its arrival is the whole message. The tracking event of the same name arrives inside
// GlassesFusionEvent and has a flag.
TARN_NATIVE_EMPTY_VARIANT(CalibrationStarted);
TARN_NATIVE_EMPTY_VARIANT(CalibrationComplete);
// Wraps the complete FusionEvent set, so a reader looks first at the ClientMessage alternative and
// then at the alternative of the event within it.
struct GlassesFusionEvent {
  FusionEvent event;
  friend bool operator==(const GlassesFusionEvent&, const GlassesFusionEvent&) = default;
};
struct GlassesSettingsChanged {
  GlassesSettingsUpdate update;
  friend bool operator==(const GlassesSettingsChanged&, const GlassesSettingsChanged&) = default;
};
}  // namespace client_message

#undef TARN_NATIVE_EMPTY_VARIANT

// Ping is the first alternative and therefore the default-constructed value. ServerMessage starts
// with Ping too, but of a different type from its own namespace.
struct ClientMessage
    : std::variant<client_message::Ping, client_message::Pong, client_message::Connected,
                   client_message::Disconnected, client_message::AddDisplay,
                   client_message::RemoveAllDisplays, client_message::RemoveDisplay,
                   client_message::CopyDisplay, client_message::BringAppToCurrentDisplay,
                   client_message::CalibrationStarted, client_message::CalibrationComplete,
                   client_message::GlassesFusionEvent, client_message::GlassesSettingsChanged> {
  using variant::variant;
};

// ---- descriptions

template <>
struct Describe<HotKeyAction> {
  static constexpr std::string_view name = "HotKeyAction";
  // At this scope HotKeyAction is the enum; the message struct of the same name is described
  // separately through its server_message qualifier.
  static constexpr std::array<std::string_view, 4> members = {
      "backToOrvale", "bringAppToCurrentDisplay", "recenter", "togglePause3Dof"};
};

// The payload is itself a described variant, so the filter's own name table and fields apply
// inside the command.
template <>
struct Describe<fusion_command::SetImuFilter> : Newtype<&fusion_command::SetImuFilter::filter> {};
template <>
struct Describe<fusion_command::ReadGlassSetting>
    : Newtype<&fusion_command::ReadGlassSetting::kind> {};
template <>
struct Describe<fusion_command::ApplyGlassSetting>
    : Newtype<&fusion_command::ApplyGlassSetting::setting> {};
template <>
struct Describe<FusionCommand> {
  static constexpr std::string_view name = "FusionCommand";
  // The empty commands have no Describe specialisation, which leaves this table as the place where
  // their names appear.
  static constexpr std::array<std::string_view, 10> variants = {
      "startCalibration", "stopCalibration",  "resetCalibration", "shutdown",
      "recenter",         "resetPose",        "setImuFilter",     "querySupportedGlassSettings",
      "readGlassSetting", "applyGlassSetting"};
};

// The second Newtype argument tags the double as wire::F32. Without it the code would still
// compile, with progress described as a plain double.
template <>
struct Describe<fusion_event::CalibrationProgress>
    : Newtype<&fusion_event::CalibrationProgress::progress, wire::F32> {};
template <>
struct Describe<fusion_event::CalibrationStarted>
    : Newtype<&fusion_event::CalibrationStarted::started> {};
template <>
struct Describe<fusion_event::Calibrated> : Newtype<&fusion_event::Calibrated::calibrated> {};
template <>
struct Describe<fusion_event::GlassConnected> : Newtype<&fusion_event::GlassConnected::name> {};
template <>
struct Describe<fusion_event::GlassDisconnected> : Newtype<&fusion_event::GlassDisconnected::name> {
};
template <>
struct Describe<fusion_event::UpdateImu> {
  using T = fusion_event::UpdateImu;
  // Payloads with more than one member use positional names, field0 and field1, instead of the C++
  // member names. Reordering the members is harmless, but the name paired with each member pointer
  // has to stay. The tags repeat the vector and optional around wire::F32.
  static constexpr auto fields =
      std::tuple{field<std::vector<wire::F32>>("field0", &T::orientation),
                 field<std::optional<std::vector<wire::F32>>>("field1", &T::position)};
};
template <>
struct Describe<fusion_event::VitureStatReport> {
  using T = fusion_event::VitureStatReport;
  // The names say nothing about the content: field0 is the flag and field1 the optional text.
  static constexpr auto fields = std::tuple{field("field0", &T::flag), field("field1", &T::text)};
};
template <>
struct Describe<fusion_event::Error> : Newtype<&fusion_event::Error::message> {};
template <>
struct Describe<fusion_event::SupportedGlassSettings>
    : Newtype<&fusion_event::SupportedGlassSettings::settings> {};
template <>
struct Describe<fusion_event::GlassSetting> : Newtype<&fusion_event::GlassSetting::setting> {};
template <>
struct Describe<fusion_event::GlassSettingReadFailed>
    : Newtype<&fusion_event::GlassSettingReadFailed::kind> {};
template <>
struct Describe<FusionEvent> {
  static constexpr std::string_view name = "FusionEvent";
  // Position must equal FusionEvent's index(): an Error has index 7 and variants[7] is "error".
  static constexpr std::array<std::string_view, 11> variants = {"calibrationProgress",
                                                                "calibrationStarted",
                                                                "calibrated",
                                                                "glassConnected",
                                                                "glassDisconnected",
                                                                "updateImu",
                                                                "vitureStatReport",
                                                                "error",
                                                                "supportedGlassSettings",
                                                                "glassSetting",
                                                                "glassSettingReadFailed"};
};

template <>
struct Describe<server_message::Activate> : Newtype<&server_message::Activate::window> {};
template <>
struct Describe<server_message::Deactivate> : Newtype<&server_message::Deactivate::window> {};
template <>
struct Describe<server_message::ShowPopup> : Newtype<&server_message::ShowPopup::text> {};
template <>
struct Describe<server_message::GlassesCommand>
    : Newtype<&server_message::GlassesCommand::command> {};
template <>
struct Describe<server_message::HotKeyAction> : Newtype<&server_message::HotKeyAction::action> {};
template <>
struct Describe<server_message::CameraMoveInput> {
  using T = server_message::CameraMoveInput;
  // x, y and z go to field0, field1 and field2. The three members have the same type, so swapping
  // two pointers would compile and silently exchange the axes.
  static constexpr auto fields =
      std::tuple{field<wire::F32>("field0", &T::x), field<wire::F32>("field1", &T::y),
                 field<wire::F32>("field2", &T::z)};
};
template <>
struct Describe<server_message::UpdateGlassesSettings>
    : Newtype<&server_message::UpdateGlassesSettings::update> {};
template <>
struct Describe<server_message::KeyboardInput> {
  using T = server_message::KeyboardInput;
  // For the W key going down, field0 is "KeyW" and field1 is true.
  static constexpr auto fields = std::tuple{field("field0", &T::key), field("field1", &T::pressed)};
};
// The wire::F32 tag is given explicitly here and for the gap, as both members are doubles.
template <>
struct Describe<server_message::SetBasicModeCurvature>
    : Newtype<&server_message::SetBasicModeCurvature::curvature, wire::F32> {};
template <>
struct Describe<server_message::SetBasicModeGap>
    : Newtype<&server_message::SetBasicModeGap::gap, wire::F32> {};
template <>
struct Describe<ServerMessage> {
  static constexpr std::string_view name = "ServerMessage";
  // "startCalibration" also occurs in FusionCommand's table, so a name identifies a message only
  // together with the set it belongs to.
  static constexpr std::array<std::string_view, 19> variants = {"ping",
                                                                "pong",
                                                                "exit",
                                                                "moveMouseToOrvale",
                                                                "activate",
                                                                "deactivate",
                                                                "showPopup",
                                                                "startCalibration",
                                                                "glassesCommand",
                                                                "hotKeyAction",
                                                                "cameraMoveInput",
                                                                "zoomOutCamera",
                                                                "syncDisplayPositions",
                                                                "updateGlassesSettings",
                                                                "syncGlassesSettings",
                                                                "resetGlassesSettings",
                                                                "keyboardInput",
                                                                "setBasicModeCurvature",
                                                                "setBasicModeGap"};
};

template <>
struct Describe<client_message::AddDisplay> {
  using T = client_message::AddDisplay;
  // Width is field0 and height field1; both are tagged doubles, so a swap would go unnoticed by
  // the compiler.
  static constexpr auto fields =
      std::tuple{field<wire::F32>("field0", &T::width), field<wire::F32>("field1", &T::height)};
};
template <>
struct Describe<client_message::RemoveDisplay> : Newtype<&client_message::RemoveDisplay::window> {};
template <>
struct Describe<client_message::CopyDisplay> : Newtype<&client_message::CopyDisplay::window> {};
// The single member is a FusionEvent, whose own table names the inner alternative: the outer name
// is "glassesFusionEvent", the inner one for instance "calibrated".
template <>
struct Describe<client_message::GlassesFusionEvent>
    : Newtype<&client_message::GlassesFusionEvent::event> {};
template <>
struct Describe<client_message::GlassesSettingsChanged>
    : Newtype<&client_message::GlassesSettingsChanged::update> {};
template <>
struct Describe<ClientMessage> {
  static constexpr std::string_view name = "ClientMessage";
  // Follows ClientMessage's alternatives: RemoveAllDisplays is 5 and RemoveDisplay 6. These
  // similar names sit side by side, and exchanging them would compile.
  static constexpr std::array<std::string_view, 13> variants = {"ping",
                                                                "pong",
                                                                "connected",
                                                                "disconnected",
                                                                "addDisplay",
                                                                "removeAllDisplays",
                                                                "removeDisplay",
                                                                "copyDisplay",
                                                                "bringAppToCurrentDisplay",
                                                                "calibrationStarted",
                                                                "calibrationComplete",
                                                                "glassesFusionEvent",
                                                                "glassesSettingsChanged"};
};

}  // namespace tarn::native
