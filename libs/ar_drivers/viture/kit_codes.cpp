/*
 * Translates between the kit's numbers and the program's settings, and decides which settings and
 * ranges a model offers. Display modes go through two tables, one for bypass and one for native
 * calls, each searched in both directions so that reading and writing agree. Nothing here calls
 * the kit or keeps state: the caller passes in the model and the native mode it has found out.
 */
#include "viture/kit_codes.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace ar_drivers::viture {
namespace {

struct ModeCode {
  DisplayMode mode;
  std::uint8_t code;
};

// Has no ultra-wide entries, so those modes yield no bypass code.
constexpr std::array<ModeCode, 4> kBypassCodes = {{
    {DisplayMode::Normal, 0x31},
    {DisplayMode::NormalHighRefreshRate, 0x34},
    {DisplayMode::Stereo, 0x32},
    {DisplayMode::StereoHighRefreshRate, 0x45},
}};

// Not interchangeable with the bypass table: Stereo is 0x3A here but 0x32 there, and only Normal
// shares its code.
constexpr std::array<ModeCode, 6> kNativeCodes = {{
    {DisplayMode::Normal, 0x31},
    {DisplayMode::NormalHighRefreshRate, 0x33},
    {DisplayMode::Stereo, 0x3A},
    {DisplayMode::StereoHighRefreshRate, 0x3C},
    {DisplayMode::UltraWide, 0x40},
    {DisplayMode::UltraWideHighRefreshRate, 0x42},
}};

template <std::size_t N>
std::optional<std::uint8_t> code_of(const std::array<ModeCode, N>& table, DisplayMode mode) {
  for (const ModeCode& entry : table) {
    if (entry.mode == mode) return entry.code;
  }
  return std::nullopt;
}

// Codes are unique within each table, so the first match is the only one and a mode survives the
// round trip through its code.
template <std::size_t N>
std::optional<DisplayMode> mode_of(const std::array<ModeCode, N>& table, std::uint8_t code) {
  for (const ModeCode& entry : table) {
    if (entry.code == code) return entry.mode;
  }
  return std::nullopt;
}

// The views point at string literals, so they stay valid indefinitely.
std::string_view kit_error_text(std::int32_t code) {
  switch (code) {
    case -1:
      return "invalid parameter";
    case -2:
      return "USB unavailable";
    case -3:
      return "USB execution error";
    case -4:
      return "not supported";
    case -5:
      return "no data";
    case -6:
      return "data parse error";
    case -7:
      return "device rejected";
    case -8:
      return "calibration init error";
    case -9:
      return "serial fetch error";
    case -10:
      return "invalid state";
    case -99:
      return "unknown error";
    default:
      return "unknown Viture SDK error";
  }
}

}  // namespace

// The number is kept beside the text because all unlisted codes share one text: -7 gives "device
// rejected (-7)", 5 gives "unknown Viture SDK error (5)".
DeviceError kit_error(std::int32_t code) {
  return DeviceError::other_string(fmt::format("{} ({})", kit_error_text(code), code));
}

std::optional<std::uint8_t> bypass_display_mode_code(DisplayMode mode) {
  return code_of(kBypassCodes, mode);
}

std::optional<std::uint8_t> native_display_mode_code(DisplayMode mode) {
  return code_of(kNativeCodes, mode);
}

std::optional<DisplayMode> bypass_display_mode_from_code(std::uint8_t code) {
  return mode_of(kBypassCodes, code);
}

std::optional<DisplayMode> native_display_mode_from_code(std::uint8_t code) {
  return mode_of(kNativeCodes, code);
}

// Levels and distance are taken as they are, without a range check; modes and sizes must match a
// known value.
DeviceResult<GlassSetting> setting_from_kit_value(GlassSettingKind kind, std::uint8_t value) {
  namespace setting = common_kvo::glass_setting;
  // The byte is printed as a number: 3 for the DOF mode gives "Unknown native DOF mode: 3".
  const auto unknown = [value](std::string_view what) {
    return std::unexpected(DeviceError::other_string(fmt::format("Unknown {}: {}", what, value)));
  };
  switch (kind) {
    case GlassSettingKind::Brightness:
      return setting::Brightness{value};
    case GlassSettingKind::Volume:
      return setting::Volume{value};
    case GlassSettingKind::NativeDisplayDistance:
      return setting::NativeDisplayDistance{value};
    case GlassSettingKind::DisplayMode:
      if (auto mode = bypass_display_mode_from_code(value)) return setting::DisplayMode{*mode};
      return unknown("bypass display mode");
    case GlassSettingKind::NativeDisplayMode:
      if (auto mode = native_display_mode_from_code(value))
        return setting::NativeDisplayMode{*mode};
      return unknown("native display mode");
    case GlassSettingKind::NativeDofMode:
      // The enum is cast straight from the number, so the bound keeps out values beyond 2; the
      // display size below does the same with 4.
      if (value <= 2) return setting::NativeDofMode{static_cast<common_kvo::NativeDofMode>(value)};
      return unknown("native DOF mode");
    case GlassSettingKind::NativeDisplaySize:
      if (value <= 4) {
        return setting::NativeDisplaySize{static_cast<common_kvo::NativeDisplaySize>(value)};
      }
      return unknown("native display size");
    // The film level is a float in the kit and goes through film_level_from_kit instead.
    case GlassSettingKind::ElectrochromicFilm:
      break;
  }
  return std::unexpected(DeviceError::not_supported());
}

// An unknown model gets brightness but no volume, since an empty optional differs from OneLite in
// the first test but fails the second. A One with native modes off gets brightness, volume, film
// and display mode.
std::vector<GlassSettingKind> kit_supported_settings(std::optional<VitureModel> model,
                                                     NativeMode native) {
  std::vector<GlassSettingKind> kinds;
  if (model != VitureModel::OneLite) kinds.push_back(GlassSettingKind::Brightness);
  if (model && model != VitureModel::OneLite) kinds.push_back(GlassSettingKind::Volume);
  kinds.push_back(GlassSettingKind::ElectrochromicFilm);
  // The native kinds replace the plain display mode; the two are never offered together.
  if (native == NativeMode::On) {
    kinds.insert(kinds.end(),
                 {GlassSettingKind::NativeDofMode, GlassSettingKind::NativeDisplayMode,
                  GlassSettingKind::NativeDisplaySize, GlassSettingKind::NativeDisplayDistance});
  } else {
    kinds.push_back(GlassSettingKind::DisplayMode);
  }
  return kinds;
}

std::optional<std::int32_t> kit_setting_range(std::optional<VitureModel> model,
                                              GlassSettingKind kind, NativeMode native) {
  switch (kind) {
    case GlassSettingKind::Brightness:
      // An unknown model matches neither test and gets 8, in line with brightness being offered
      // for it.
      if (model == VitureModel::One) return 6;
      if (model == VitureModel::OneLite) return std::nullopt;
      return 8;
    case GlassSettingKind::Volume:
      if (!model) return std::nullopt;
      switch (*model) {
        case VitureModel::OneLite:
          return std::nullopt;
        case VitureModel::One:
          return 7;
        case VitureModel::Pro2:
        case VitureModel::Beast:
          return 15;
        default:
          return 8;
      }
    case GlassSettingKind::ElectrochromicFilm:
      // Matches film_level_from_kit, whose highest result is 8 with native support and 1 without.
      return native == NativeMode::Unsupported ? 1 : 8;
    case GlassSettingKind::NativeDisplayDistance:
      if (native == NativeMode::On) return 10;
      return std::nullopt;
    // The mode and size kinds are choices rather than levels, so they have no range.
    default:
      return std::nullopt;
  }
}

std::uint8_t film_level_from_kit(float level, bool native_support) {
  if (!(level > 0.0f)) return 0;  // negative, zero and NaN
  if (!native_support) return 1;
  // Rounds to the nearest eighth: 0.3 gives 2.4 and so level 2, while 0.05 gives 0.4 and so level
  // 0 although the film is not fully off.
  const float eighths = std::round(level * 8.0f);
  // Compared before the cast, because converting a float too large for the byte is undefined; 1.2
  // rounds to 10 and is capped at 8.
  return eighths >= 8.0f ? 8 : static_cast<std::uint8_t>(eighths);
}

}  // namespace ar_drivers::viture
