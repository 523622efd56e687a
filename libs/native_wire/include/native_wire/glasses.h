/*
 * Declares plain value types first, then the Describe specialisations that attach names to them.
 * For the enums and variants, position is the only link between the C++ declaration and its name
 * table, so an insertion or reorder has to be made in both; for records, each field entry ties a
 * name to a member pointer. Settings that share an underlying type are wrapped in separate
 * structs, which keeps them distinct as variant alternatives. Nothing here checks ranges: a value
 * can be whatever its C++ type holds.
 */
#pragma once

// Glasses settings, orientation filters, the glasses' persisted state and their configuration.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "native_wire/describe.h"

namespace tarn::native {

// Enumerators count from 0 in this order and Describe<DisplayMode>::members repeats it: halfSbs is
// 4 and members[4] is "halfSbs". Insert a new mode at the same place in both.
enum class DisplayMode {
  normal,
  normalHighRefreshRate,
  stereo,
  stereoHighRefreshRate,
  halfSbs,
  ultraWide,
  ultraWideHighRefreshRate
};
enum class NativeDofMode { none, threeDof, smoothFollow };
enum class NativeDisplaySize { small, medium, large, extra, ultra };
// nativeDisplayMode (5) comes before nativeDisplaySize (6): the reverse of GlassSetting's tags.
enum class GlassSettingKind {
  // Positions 0 to 4 and 7 agree with GlassSetting::index(), so a cast between the two appears to
  // work until a native display mode or size comes through. Convert by name or with an explicit
  // switch.
  brightness,
  volume,
  displayMode,
  electrochromicFilm,
  nativeDofMode,
  nativeDisplayMode,
  nativeDisplaySize,
  nativeDisplayDistance
};

namespace glass_setting {
// A struct of its own although the payload is one byte: four settings carry a std::uint8_t, and as
// bare alternatives of one variant they could only be told apart by index. The type admits 0 to
// 255 and no narrower limit is applied.
struct Brightness {
  std::uint8_t value = 0;
  friend bool operator==(const Brightness&, const Brightness&) = default;
};
struct Volume {
  std::uint8_t value = 0;
  friend bool operator==(const Volume&, const Volume&) = default;
};
struct DisplayMode {
  // The native:: prefix is needed because inside this struct DisplayMode means the struct itself,
  // not the enum. The same holds for the other wrappers that share a name with their enum.
  native::DisplayMode mode = native::DisplayMode::normal;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};
struct ElectrochromicFilm {
  std::uint8_t value = 0;
  friend bool operator==(const ElectrochromicFilm&, const ElectrochromicFilm&) = default;
};
struct NativeDofMode {
  native::NativeDofMode mode = native::NativeDofMode::none;
  friend bool operator==(const NativeDofMode&, const NativeDofMode&) = default;
};
struct NativeDisplaySize {
  native::NativeDisplaySize size = native::NativeDisplaySize::small;
  friend bool operator==(const NativeDisplaySize&, const NativeDisplaySize&) = default;
};
// Carries the same enum as glass_setting::DisplayMode, so only the wrapper type says which of the
// two settings is meant.
struct NativeDisplayMode {
  native::DisplayMode mode = native::DisplayMode::normal;
  friend bool operator==(const NativeDisplayMode&, const NativeDisplayMode&) = default;
};
struct NativeDisplayDistance {
  std::uint8_t value = 0;
  friend bool operator==(const NativeDisplayDistance&, const NativeDisplayDistance&) = default;
};
}  // namespace glass_setting

// Size (5) before mode (6), unlike GlassSettingKind.
struct GlassSetting
    : std::variant<glass_setting::Brightness, glass_setting::Volume, glass_setting::DisplayMode,
                   glass_setting::ElectrochromicFilm, glass_setting::NativeDofMode,
                   glass_setting::NativeDisplaySize, glass_setting::NativeDisplayMode,
                   glass_setting::NativeDisplayDistance> {
  using variant::variant;
};

namespace imu_filter_type {
// Without members, any two Plain values are equal, and the choice of alternative is the whole
// information. It has no Describe specialisation below; its name comes from ImuFilterType's table.
struct Plain {
  friend bool operator==(const Plain&, const Plain&) = default;
};
struct Madgwick {
  double beta = 0;
  friend bool operator==(const Madgwick&, const Madgwick&) = default;
};
struct Mahony {
  double kp = 0;
  double ki = 0;
  friend bool operator==(const Mahony&, const Mahony&) = default;
};
struct FusionAhrs {
  double gain = 0;
  double gyroscope_range = 0;
  double acceleration_rejection = 0;
  double magnetic_rejection = 0;
  friend bool operator==(const FusionAhrs&, const FusionAhrs&) = default;
};
}  // namespace imu_filter_type

// The inherited constructors let an alternative convert directly, as in ImuFilterType f =
// imu_filter_type::Madgwick{0.1}. A default-constructed value holds Plain, the first alternative.
// Equality comes from the std::variant base, which compares the index before the payload, so Plain
// never equals a Madgwick.
struct ImuFilterType : std::variant<imu_filter_type::Plain, imu_filter_type::Madgwick,
                                    imu_filter_type::Mahony, imu_filter_type::FusionAhrs> {
  using variant::variant;
};

// The sensitivities start at 0, not 1, so a default-constructed state is not a neutral one. The
// defaulted equality compares the doubles exactly, and a NaN in one of them makes a state unequal
// even to its own copy.
struct GlassStatePersistent {
  std::string name;
  bool pause_3dof = false;
  double yaw_sensitivity = 0;
  bool invert_yaw = false;
  double pitch_sensitivity = 0;
  bool invert_pitch = false;
  double roll_sensitivity = 0;
  bool invert_roll = false;
  double glasses_sensitivity = 0;
  double six_dof_sensitivity = 0;
  bool pause_6dof = false;
  bool auto_electrochromic_film = false;
  // Takes part in the defaulted equality through SharedList's own operator==, not through a
  // comparison written here.
  SharedList<std::pair<std::string, std::string>> axis_pairs;
  friend bool operator==(const GlassStatePersistent&, const GlassStatePersistent&) = default;
};

// Absent and zero are different states: an empty camera_fov does not equal one holding 0.0. Code
// that reads an update has to test each optional before using it.
struct GlassesSettingsUpdate {
  std::optional<double> camera_fov;
  std::optional<GlassStatePersistent> glass_state;
  friend bool operator==(const GlassesSettingsUpdate&, const GlassesSettingsUpdate&) = default;
};

struct VitureConfig {
  bool enable_6dof = false;
  bool use_raw_imu_mode = false;
  std::optional<std::string> sdk_path;
  bool enable_stat = false;
  // One optional around the pair, so the two numbers are present or absent together.
  std::optional<std::pair<double, std::int32_t>> camera_manual_exposure;
  friend bool operator==(const VitureConfig&, const VitureConfig&) = default;
};

// The VITURE Bluetooth options; the UI always sends them absent.
struct VitureBleConfig {
  std::optional<std::string> ble_target_name;
  std::optional<std::uint32_t> connection_timeout;
  friend bool operator==(const VitureBleConfig&, const VitureBleConfig&) = default;
};

// By default both nested configurations are absent, which is distinct from a present configuration
// whose members have their defaults.
struct GlassesConfig {
  std::optional<VitureConfig> viture;
  std::optional<VitureBleConfig> viture_ble;
  bool enable_camera_callback = false;
  friend bool operator==(const GlassesConfig&, const GlassesConfig&) = default;
};

template <>
struct Describe<DisplayMode> {
  static constexpr std::string_view name = "DisplayMode";
  // The array size is written by hand. Too many names fail to compile, but a size larger than the
  // list compiles and leaves empty names at the end, so change the size and the list together.
  static constexpr std::array<std::string_view, 7> members = {
      "normal",    "normalHighRefreshRate",   "stereo", "stereoHighRefreshRate", "halfSbs",
      "ultraWide", "ultraWideHighRefreshRate"};
};
template <>
struct Describe<NativeDofMode> {
  static constexpr std::string_view name = "NativeDofMode";
  static constexpr std::array<std::string_view, 3> members = {"none", "threeDof", "smoothFollow"};
};
template <>
struct Describe<NativeDisplaySize> {
  static constexpr std::string_view name = "NativeDisplaySize";
  static constexpr std::array<std::string_view, 5> members = {"small", "medium", "large", "extra",
                                                              "ultra"};
};
template <>
struct Describe<GlassSettingKind> {
  static constexpr std::string_view name = "GlassSettingKind";
  // Follows the enum, with nativeDisplayMode at 5 and nativeDisplaySize at 6. Copying the order
  // from GlassSetting's table would swap these two names without a compile error.
  static constexpr std::array<std::string_view, 8> members = {
      "brightness",        "volume",
      "displayMode",       "electrochromicFilm",
      "nativeDofMode",     "nativeDisplayMode",
      "nativeDisplaySize", "nativeDisplayDistance"};
};

// Newtype takes a pointer to the wrapper's single member. No field name is given, in contrast to
// the records below that list their fields.
template <>
struct Describe<glass_setting::Brightness> : Newtype<&glass_setting::Brightness::value> {};
template <>
struct Describe<glass_setting::Volume> : Newtype<&glass_setting::Volume::value> {};
template <>
struct Describe<glass_setting::DisplayMode> : Newtype<&glass_setting::DisplayMode::mode> {};
template <>
struct Describe<glass_setting::ElectrochromicFilm>
    : Newtype<&glass_setting::ElectrochromicFilm::value> {};
template <>
struct Describe<glass_setting::NativeDofMode> : Newtype<&glass_setting::NativeDofMode::mode> {};
template <>
struct Describe<glass_setting::NativeDisplaySize>
    : Newtype<&glass_setting::NativeDisplaySize::size> {};
template <>
struct Describe<glass_setting::NativeDisplayMode>
    : Newtype<&glass_setting::NativeDisplayMode::mode> {};
template <>
struct Describe<glass_setting::NativeDisplayDistance>
    : Newtype<&glass_setting::NativeDisplayDistance::value> {};
template <>
struct Describe<GlassSetting> {
  static constexpr std::string_view name = "GlassSetting";
  // Indexed by the variant's alternatives: a value holding NativeDisplaySize has index 5 and finds
  // "nativeDisplaySize" here, while position 5 of GlassSettingKind's table reads
  // "nativeDisplayMode".
  static constexpr std::array<std::string_view, 8> variants = {
      "brightness",        "volume",
      "displayMode",       "electrochromicFilm",
      "nativeDofMode",     "nativeDisplaySize",
      "nativeDisplayMode", "nativeDisplayDistance"};
};

template <>
struct Describe<imu_filter_type::Madgwick> {
  // Only fields and no type name, as the alternative is named by ImuFilterType's table. beta is
  // described by its own type, double, without a wire::F32 tag.
  static constexpr auto fields = std::tuple{field("beta", &imu_filter_type::Madgwick::beta)};
};
template <>
struct Describe<imu_filter_type::Mahony> {
  using T = imu_filter_type::Mahony;
  static constexpr auto fields = std::tuple{field("kp", &T::kp), field("ki", &T::ki)};
};
template <>
struct Describe<imu_filter_type::FusionAhrs> {
  using T = imu_filter_type::FusionAhrs;
  // These four members are doubles in C++ but are tagged wire::F32, unlike the Madgwick and Mahony
  // parameters. Dropping a tag still compiles and changes the described type, so keep it when
  // editing an entry.
  static constexpr auto fields = std::tuple{
      field<wire::F32>("gain", &T::gain), field<wire::F32>("gyroscopeRange", &T::gyroscope_range),
      field<wire::F32>("accelerationRejection", &T::acceleration_rejection),
      field<wire::F32>("magneticRejection", &T::magnetic_rejection)};
};
template <>
struct Describe<ImuFilterType> {
  static constexpr std::string_view name = "ImuFilterType";
  // Same order as the variant's template arguments: Mahony has index 2, and variants[2] is
  // "mahony".
  static constexpr std::array<std::string_view, 4> variants = {"plain", "madgwick", "mahony",
                                                               "fusionAhrs"};
};

template <>
struct Describe<GlassStatePersistent> {
  using T = GlassStatePersistent;
  static constexpr std::string_view name = "GlassStatePersistent";
  // The names are spelled by hand and are not a mechanical copy of the members: pause_3dof becomes
  // "pause3Dof". hash.h walks this tuple in order, so a member left out still counts for equality
  // but no longer for the hash.
  static constexpr auto fields =
      std::tuple{field("name", &T::name),
                 field("pause3Dof", &T::pause_3dof),
                 field<wire::F32>("yawSensitivity", &T::yaw_sensitivity),
                 field("invertYaw", &T::invert_yaw),
                 field<wire::F32>("pitchSensitivity", &T::pitch_sensitivity),
                 field("invertPitch", &T::invert_pitch),
                 field<wire::F32>("rollSensitivity", &T::roll_sensitivity),
                 field("invertRoll", &T::invert_roll),
                 field<wire::F32>("glassesSensitivity", &T::glasses_sensitivity),
                 field<wire::F32>("sixDofSensitivity", &T::six_dof_sensitivity),
                 field("pause6Dof", &T::pause_6dof),
                 field("autoElectrochromicFilm", &T::auto_electrochromic_film),
                 field("axisPairs", &T::axis_pairs)};
};
template <>
struct Describe<GlassesSettingsUpdate> {
  using T = GlassesSettingsUpdate;
  static constexpr std::string_view name = "GlassesSettingsUpdate";
  // The tag repeats the whole shape of the member, std::optional around wire::F32, because the
  // member is an optional double. glassState needs no tag, since GlassStatePersistent has its own
  // description above.
  static constexpr auto fields =
      std::tuple{field<std::optional<wire::F32>>("cameraFov", &T::camera_fov),
                 field("glassState", &T::glass_state)};
};
template <>
struct Describe<VitureConfig> {
  using T = VitureConfig;
  static constexpr std::string_view name = "VitureConfig";
  // For cameraManualExposure the tag spells out the optional and the pair to mark just the first
  // number as wire::F32; the second stays a std::int32_t.
  static constexpr auto fields =
      std::tuple{field("enable6Dof", &T::enable_6dof), field("useRawImuMode", &T::use_raw_imu_mode),
                 field("sdkPath", &T::sdk_path), field("enableStat", &T::enable_stat),
                 field<std::optional<std::pair<wire::F32, std::int32_t>>>(
                     "cameraManualExposure", &T::camera_manual_exposure)};
};
template <>
struct Describe<VitureBleConfig> {
  using T = VitureBleConfig;
  static constexpr std::string_view name = "VitureBleConfig";
  static constexpr auto fields = std::tuple{field("bleTargetName", &T::ble_target_name),
                                            field("connectionTimeout", &T::connection_timeout)};
};
template <>
struct Describe<GlassesConfig> {
  using T = GlassesConfig;
  static constexpr std::string_view name = "GlassesConfig";
  // The nested configurations are described by their own specialisations, which stand earlier in
  // the file.
  static constexpr auto fields =
      std::tuple{field("viture", &T::viture), field("vitureBle", &T::viture_ble),
                 field("enableCameraCallback", &T::enable_camera_callback)};
};

}  // namespace tarn::native
