/*
 * Defines two tagged unions for messages in opposite directions, plus the unions and enums nested
 * in them, and then describes them all for JSON. Each alternative is its own small struct, so
 * payloads of the same C++ type stay distinct, and equality runs from the outer union down to the
 * payload. The descriptions name alternatives and enumerators in plain string lists whose order is
 * the one link to the types above. Adding, removing or moving an alternative therefore means
 * changing its union and its list together.
 */
#pragma once

// What the engine asks of the tracking bridge (FusionCommand) and what the bridge reports
// (FusionEvent), with the glasses settings and orientation filters they carry.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "common_kvo/glm_json.h"
#include "common_kvo/newtype_description.h"
#include "json/json.h"

namespace common_kvo {

// Shared by two settings, glass_setting::DisplayMode and glass_setting::NativeDisplayMode, so a
// new mode becomes available to both. The enumerators take the values 0 to 6, in the order of the
// names in the description below.
enum class DisplayMode {
  Normal,
  NormalHighRefreshRate,
  Stereo,
  StereoHighRefreshRate,
  HalfSBS,
  UltraWide,
  UltraWideHighRefreshRate
};

// The glasses' own head-tracking mode.
enum class NativeDofMode { None, ThreeDof, SmoothFollow };

// Values run from 0 to 4 and are ordered from small to large, so a new size in the middle shifts
// the values after it.
enum class NativeDisplaySize { Small, Medium, Large, Extra, Ultra };

// One adjustable setting, without its value. The order differs from GlassSetting's: native
// display mode comes before native display size, so kinds and settings meet by name only.
enum class GlassSettingKind {
  Brightness,
  Volume,
  DisplayMode,
  ElectrochromicFilm,
  NativeDofMode,
  // This is value 5, but index 5 in GlassSetting is NativeDisplaySize. Casting a setting's index()
  // to a kind would swap these two and get the other six right, which is easy to miss;
  // glass_setting_kind is the way across.
  NativeDisplayMode,
  NativeDisplaySize,
  NativeDisplayDistance
};

namespace glass_setting {
// Holds the same byte type as Volume. The separate structs let code pick an alternative by type;
// two bare std::uint8_t alternatives could be told apart by index alone.
struct Brightness {
  std::uint8_t level = 0;
  friend bool operator==(const Brightness&, const Brightness&) = default;
};
struct Volume {
  std::uint8_t level = 0;
  friend bool operator==(const Volume&, const Volume&) = default;
};
// Inside this namespace the plain name DisplayMode means this struct, so the enum has to be
// written as common_kvo::DisplayMode. NativeDofMode and NativeDisplaySize below need the same
// qualification.
struct DisplayMode {
  common_kvo::DisplayMode mode = common_kvo::DisplayMode::Normal;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};
struct ElectrochromicFilm {
  // The type allows 0 to 255 and no narrower range is enforced here; SupportedGlassSetting has
  // room for the range a driver reports.
  std::uint8_t level = 0;
  friend bool operator==(const ElectrochromicFilm&, const ElectrochromicFilm&) = default;
};
struct NativeDofMode {
  common_kvo::NativeDofMode mode = common_kvo::NativeDofMode::None;
  friend bool operator==(const NativeDofMode&, const NativeDofMode&) = default;
};
struct NativeDisplaySize {
  common_kvo::NativeDisplaySize size = common_kvo::NativeDisplaySize::Small;
  friend bool operator==(const NativeDisplaySize&, const NativeDisplaySize&) = default;
};
// Carries the same enum as DisplayMode above, so the alternative's type alone tells which of the
// two settings is meant.
struct NativeDisplayMode {
  common_kvo::DisplayMode mode = common_kvo::DisplayMode::Normal;
  friend bool operator==(const NativeDisplayMode&, const NativeDisplayMode&) = default;
};
struct NativeDisplayDistance {
  std::uint8_t value = 0;
  friend bool operator==(const NativeDisplayDistance&, const NativeDisplayDistance&) = default;
};
}  // namespace glass_setting

// One adjustable glasses setting with its value.
struct GlassSetting
    : std::variant<glass_setting::Brightness, glass_setting::Volume, glass_setting::DisplayMode,
                   glass_setting::ElectrochromicFilm, glass_setting::NativeDofMode,
                   glass_setting::NativeDisplaySize, glass_setting::NativeDisplayMode,
                   glass_setting::NativeDisplayDistance> {
  using variant::variant;
};

// The kind of the same name.
GlassSettingKind glass_setting_kind(const GlassSetting& setting);

namespace imu_filter {
// As the first alternative of ImuFilterType, this is what a default-constructed filter holds. It
// has no fields, so two Plain values compare equal.
struct Plain {
  friend bool operator==(const Plain&, const Plain&) = default;
};
// In Madgwick's filter beta weighs the correction against the integrated gyroscope rate; at the
// default 0 there is no correction and drift stays.
struct Madgwick {
  double beta = 0;
  friend bool operator==(const Madgwick&, const Madgwick&) = default;
};
// kp and ki are the proportional and integral gains of Mahony's feedback. With both at the default
// 0 the feedback adds nothing to the gyroscope rate.
struct Mahony {
  double kp = 0;
  double ki = 0;
  friend bool operator==(const Mahony&, const Mahony&) = default;
};
// The parameters are 32-bit floats, unlike the doubles of Madgwick and Mahony, so a value such as
// 0.1 is rounded to float when stored here.
struct FusionAhrs {
  float gain = 0;
  float gyroscope_range = 0;
  float acceleration_rejection = 0;
  float magnetic_rejection = 0;
  friend bool operator==(const FusionAhrs&, const FusionAhrs&) = default;
};
}  // namespace imu_filter

// The filter that turns IMU samples into the head orientation.
struct ImuFilterType : std::variant<imu_filter::Plain, imu_filter::Madgwick, imu_filter::Mahony,
                                    imu_filter::FusionAhrs> {
  using variant::variant;
};

namespace fusion_command {
// An alternative without fields still needs its operator==: comparing two std::variant values
// requires every alternative to be comparable, and FusionCommand would lose equality without it.
struct StartCalibration {
  friend bool operator==(const StartCalibration&, const StartCalibration&) = default;
};
struct StopCalibration {
  friend bool operator==(const StopCalibration&, const StopCalibration&) = default;
};
struct ResetCalibration {
  friend bool operator==(const ResetCalibration&, const ResetCalibration&) = default;
};
struct Shutdown {
  friend bool operator==(const Shutdown&, const Shutdown&) = default;
};
struct Recenter {
  friend bool operator==(const Recenter&, const Recenter&) = default;
};
// The pose goes to the glasses driver untouched; none asks for a plain reset.
struct ResetPose {
  // The optional keeps "no pose" apart from a pose of seven zeros. The array fixes the count at
  // seven, but the type says nothing about the order of the numbers.
  std::optional<std::array<float, 7>> pose;
  friend bool operator==(const ResetPose&, const ResetPose&) = default;
};
// A default-constructed command carries the Plain filter, since that is the first alternative of
// ImuFilterType.
struct SetImuFilter {
  ImuFilterType filter;
  friend bool operator==(const SetImuFilter&, const SetImuFilter&) = default;
};
struct QuerySupportedGlassSettings {
  friend bool operator==(const QuerySupportedGlassSettings&,
                         const QuerySupportedGlassSettings&) = default;
};
// Carries a kind instead of a GlassSetting because there is no value to give when asking. On the
// event side, GlassSetting can hold a value and GlassSettingReadFailed holds a kind again.
struct ReadGlassSetting {
  // The default is a real setting, not a "none" marker, so leaving kind unset names Brightness.
  GlassSettingKind kind = GlassSettingKind::Brightness;
  friend bool operator==(const ReadGlassSetting&, const ReadGlassSetting&) = default;
};
struct ApplyGlassSetting {
  GlassSetting setting;
  friend bool operator==(const ApplyGlassSetting&, const ApplyGlassSetting&) = default;
};
}  // namespace fusion_command

// A default-constructed command is a StartCalibration, the first alternative, and not an empty
// message. The inherited constructors let an alternative convert directly, as in FusionCommand c =
// fusion_command::Recenter{}.
struct FusionCommand
    : std::variant<fusion_command::StartCalibration, fusion_command::StopCalibration,
                   fusion_command::ResetCalibration, fusion_command::Shutdown,
                   fusion_command::Recenter, fusion_command::ResetPose,
                   fusion_command::SetImuFilter, fusion_command::QuerySupportedGlassSettings,
                   fusion_command::ReadGlassSetting, fusion_command::ApplyGlassSetting> {
  using variant::variant;
};

// A supported setting with the value range the driver reports for it, if any.
using SupportedGlassSetting = std::pair<GlassSettingKind, std::optional<std::int32_t>>;

namespace fusion_event {
// 0.0 to 1.0.
struct CalibrationProgress {
  // The range is a convention of the sender; the float itself does not enforce it.
  float progress = 0;
  friend bool operator==(const CalibrationProgress&, const CalibrationProgress&) = default;
};
// The flag can also be false, so receiving this alternative does not by itself mean that
// calibration has begun; read the value. The same holds for Calibrated.
struct CalibrationStarted {
  bool started = false;
  friend bool operator==(const CalibrationStarted&, const CalibrationStarted&) = default;
};
struct Calibrated {
  bool calibrated = false;
  friend bool operator==(const Calibrated&, const Calibrated&) = default;
};
struct GlassConnected {
  std::string name;
  friend bool operator==(const GlassConnected&, const GlassConnected&) = default;
};
// Has the same payload as GlassConnected, so the alternative's type is what separates a disconnect
// from a connect.
struct GlassDisconnected {
  std::string name;
  friend bool operator==(const GlassDisconnected&, const GlassDisconnected&) = default;
};
// The position comes only from drivers that track it.
struct UpdateImu {
  // GLM's default constructor order is w, x, y, z, so this is the identity rotation. The JSON
  // codec indexes x, y, z, w instead and writes the same value as 0, 0, 0, 1.
  glm::quat orientation{1, 0, 0, 0};
  std::optional<glm::vec3> position;
  // Compares components exactly, without a tolerance, so two samples that differ by rounding are
  // unequal.
  friend bool operator==(const UpdateImu&, const UpdateImu&) = default;
};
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
  // In each pair an empty second value means that no range was reported, which differs from a
  // reported 0. An empty list is a valid value too.
  std::vector<SupportedGlassSetting> settings;
  friend bool operator==(const SupportedGlassSettings&, const SupportedGlassSettings&) = default;
};
// Hides common_kvo::GlassSetting inside this namespace, so the member's type must stay qualified;
// the bare name would refer to this struct itself.
struct GlassSetting {
  common_kvo::GlassSetting setting;
  friend bool operator==(const GlassSetting&, const GlassSetting&) = default;
};
struct GlassSettingReadFailed {
  GlassSettingKind kind = GlassSettingKind::Brightness;
  friend bool operator==(const GlassSettingReadFailed&, const GlassSettingReadFailed&) = default;
};
}  // namespace fusion_event

// Default construction gives CalibrationProgress at 0, so a default event looks like a genuine
// report. Code that may have no event to hand over needs std::optional or similar.
struct FusionEvent
    : std::variant<fusion_event::CalibrationProgress, fusion_event::CalibrationStarted,
                   fusion_event::Calibrated, fusion_event::GlassConnected,
                   fusion_event::GlassDisconnected, fusion_event::UpdateImu,
                   fusion_event::VitureStatReport, fusion_event::Error,
                   fusion_event::SupportedGlassSettings, fusion_event::GlassSetting,
                   fusion_event::GlassSettingReadFailed> {
  using variant::variant;
};

}  // namespace common_kvo

// ---- JSON and debug forms

template <>
struct json::Describe<common_kvo::DisplayMode> {
  static constexpr std::string_view name = "DisplayMode";
  // Must follow the enumerator order. Raise the count together with the list: too many names fail
  // to compile, but too few compile and leave empty names at the end.
  static constexpr std::array<std::string_view, 7> variants = {
      "Normal",    "NormalHighRefreshRate",   "Stereo", "StereoHighRefreshRate", "HalfSBS",
      "UltraWide", "UltraWideHighRefreshRate"};
};

template <>
struct json::Describe<common_kvo::NativeDofMode> {
  static constexpr std::string_view name = "NativeDofMode";
  static constexpr std::array<std::string_view, 3> variants = {"None", "ThreeDof", "SmoothFollow"};
};

template <>
struct json::Describe<common_kvo::NativeDisplaySize> {
  static constexpr std::string_view name = "NativeDisplaySize";
  static constexpr std::array<std::string_view, 5> variants = {"Small", "Medium", "Large", "Extra",
                                                               "Ultra"};
};

template <>
struct json::Describe<common_kvo::GlassSettingKind> {
  static constexpr std::string_view name = "GlassSettingKind";
  // Follows GlassSettingKind, with NativeDisplayMode before NativeDisplaySize. The list for
  // GlassSetting below has them the other way round, so neither can be copied over the other.
  static constexpr std::array<std::string_view, 8> variants = {
      "Brightness",        "Volume",
      "DisplayMode",       "ElectrochromicFilm",
      "NativeDofMode",     "NativeDisplayMode",
      "NativeDisplaySize", "NativeDisplayDistance"};
};

// Written as the bare level, with no key for the member: Brightness{5} has the value 5. The
// wrappers that follow work the same way, passing an enum or a number through.
template <>
struct json::Describe<common_kvo::glass_setting::Brightness>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::Brightness::level> {};
template <>
struct json::Describe<common_kvo::glass_setting::Volume>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::Volume::level> {};
template <>
struct json::Describe<common_kvo::glass_setting::DisplayMode>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::DisplayMode::mode> {};
template <>
struct json::Describe<common_kvo::glass_setting::ElectrochromicFilm>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::ElectrochromicFilm::level> {};
template <>
struct json::Describe<common_kvo::glass_setting::NativeDofMode>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::NativeDofMode::mode> {};
template <>
struct json::Describe<common_kvo::glass_setting::NativeDisplaySize>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::NativeDisplaySize::size> {};
template <>
struct json::Describe<common_kvo::glass_setting::NativeDisplayMode>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::NativeDisplayMode::mode> {};
template <>
struct json::Describe<common_kvo::glass_setting::NativeDisplayDistance>
    : common_kvo::NewtypeDescription<&common_kvo::glass_setting::NativeDisplayDistance::value> {};

template <>
struct json::Describe<common_kvo::GlassSetting> {
  static constexpr std::string_view name = "GlassSetting";
  // Follows the alternatives of the std::variant, not the enum: NativeDisplaySize is at index 5
  // and NativeDisplayMode at 6. Sorting it like GlassSettingKind would label each of these two
  // values with the other's name.
  static constexpr std::array<std::string_view, 8> variants = {
      "Brightness",        "Volume",
      "DisplayMode",       "ElectrochromicFilm",
      "NativeDofMode",     "NativeDisplaySize",
      "NativeDisplayMode", "NativeDisplayDistance"};
};

// Uses a named field, unlike the glass settings, so beta appears as a key even though it is the
// sole member. Turning this into a NewtypeDescription would change the JSON form.
template <>
struct json::Describe<common_kvo::imu_filter::Madgwick> {
  static constexpr auto fields =
      std::tuple{json::field("beta", &common_kvo::imu_filter::Madgwick::beta)};
};
template <>
struct json::Describe<common_kvo::imu_filter::Mahony> {
  using T = common_kvo::imu_filter::Mahony;
  // The quoted keys belong to the exchanged format. Renaming a C++ member is harmless as long as
  // its key stays.
  static constexpr auto fields = std::tuple{json::field("kp", &T::kp), json::field("ki", &T::ki)};
};
template <>
struct json::Describe<common_kvo::imu_filter::FusionAhrs> {
  using T = common_kvo::imu_filter::FusionAhrs;
  static constexpr auto fields =
      std::tuple{json::field("gain", &T::gain), json::field("gyroscope_range", &T::gyroscope_range),
                 json::field("acceleration_rejection", &T::acceleration_rejection),
                 json::field("magnetic_rejection", &T::magnetic_rejection)};
};

template <>
struct json::Describe<common_kvo::ImuFilterType> {
  static constexpr std::string_view name = "ImuFilterType";
  // Plain is listed although it has no field description above, because the names must line up
  // with all four alternatives.
  static constexpr std::array<std::string_view, 4> variants = {"Plain", "Madgwick", "Mahony",
                                                               "FusionAhrs"};
};

// The described value is the optional itself, so a reset with a pose and one without share this
// single alternative.
template <>
struct json::Describe<common_kvo::fusion_command::ResetPose>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_command::ResetPose::pose> {};
// Nests one tagged union inside another: the filter keeps its own alternative name through
// ImuFilterType's description.
template <>
struct json::Describe<common_kvo::fusion_command::SetImuFilter>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_command::SetImuFilter::filter> {};
template <>
struct json::Describe<common_kvo::fusion_command::ReadGlassSetting>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_command::ReadGlassSetting::kind> {};
template <>
struct json::Describe<common_kvo::fusion_command::ApplyGlassSetting>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_command::ApplyGlassSetting::setting> {};

template <>
struct json::Describe<common_kvo::FusionCommand> {
  static constexpr std::string_view name = "FusionCommand";
  // Same order as the alternatives of FusionCommand. Swapping two names would still compile, yet
  // "Shutdown" could then stand for another command.
  static constexpr std::array<std::string_view, 10> variants = {
      "StartCalibration", "StopCalibration",  "ResetCalibration", "Shutdown",
      "Recenter",         "ResetPose",        "SetImuFilter",     "QuerySupportedGlassSettings",
      "ReadGlassSetting", "ApplyGlassSetting"};
};

template <>
struct json::Describe<common_kvo::fusion_event::CalibrationProgress>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::CalibrationProgress::progress> {};
template <>
struct json::Describe<common_kvo::fusion_event::CalibrationStarted>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::CalibrationStarted::started> {};
template <>
struct json::Describe<common_kvo::fusion_event::Calibrated>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::Calibrated::calibrated> {};
template <>
struct json::Describe<common_kvo::fusion_event::GlassConnected>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::GlassConnected::name> {};
template <>
struct json::Describe<common_kvo::fusion_event::GlassDisconnected>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::GlassDisconnected::name> {};
template <>
struct json::Describe<common_kvo::fusion_event::UpdateImu> {
  using T = common_kvo::fusion_event::UpdateImu;
  // Two unnamed values do not fit NewtypeDescription, which takes one member, so the shape is
  // spelled out here.
  static constexpr Shape shape = Shape::Tuple;
  // Without keys, position is the format: orientation comes first, then the optional position.
  // Reordering these elements changes the JSON even if the struct stays as it is.
  static constexpr auto fields =
      std::tuple{json::element(&T::orientation), json::element(&T::position)};
};
template <>
struct json::Describe<common_kvo::fusion_event::VitureStatReport> {
  using T = common_kvo::fusion_event::VitureStatReport;
  static constexpr Shape shape = Shape::Tuple;
  // The flag comes before the text, again told apart by position alone.
  static constexpr auto fields = std::tuple{json::element(&T::flag), json::element(&T::text)};
};
template <>
struct json::Describe<common_kvo::fusion_event::Error>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::Error::message> {};
template <>
struct json::Describe<common_kvo::fusion_event::SupportedGlassSettings>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::SupportedGlassSettings::settings> {
};
// Wraps a value that is itself a tagged union, so the event name GlassSetting stands outside and
// the setting's name, such as Volume, inside.
template <>
struct json::Describe<common_kvo::fusion_event::GlassSetting>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::GlassSetting::setting> {};
template <>
struct json::Describe<common_kvo::fusion_event::GlassSettingReadFailed>
    : common_kvo::NewtypeDescription<&common_kvo::fusion_event::GlassSettingReadFailed::kind> {};

template <>
struct json::Describe<common_kvo::FusionEvent> {
  static constexpr std::string_view name = "FusionEvent";
  // Eleven names in the order of FusionEvent's alternatives. "GlassSetting" here names the event,
  // although common_kvo::GlassSetting uses the same name in its own description.
  static constexpr std::array<std::string_view, 11> variants = {"CalibrationProgress",
                                                                "CalibrationStarted",
                                                                "Calibrated",
                                                                "GlassConnected",
                                                                "GlassDisconnected",
                                                                "UpdateImu",
                                                                "VitureStatReport",
                                                                "Error",
                                                                "SupportedGlassSettings",
                                                                "GlassSetting",
                                                                "GlassSettingReadFailed"};
};
