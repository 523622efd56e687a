#pragma once

// The values the maker's kit speaks in, and what the kit backend answers from them: result codes
// and their texts, display-mode codes, film levels, and the settings each model offers. Pure.

#include <cstdint>
#include <optional>
#include <vector>

#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/device_error.h"
#include "common_kvo/fusion.h"

namespace ar_drivers::viture {

using ar_driver_utils::VitureModel;
using common_kvo::DisplayMode;
using common_kvo::GlassSetting;
using common_kvo::GlassSettingKind;

// OtherString: the code's text, a blank and the code in parentheses ("USB unavailable (-2)").
DeviceError kit_error(std::int32_t code);

// Codes of the kit's plain (bypass) and native display-mode calls; none for modes they lack.
std::optional<std::uint8_t> bypass_display_mode_code(DisplayMode mode);
std::optional<std::uint8_t> native_display_mode_code(DisplayMode mode);
std::optional<DisplayMode> bypass_display_mode_from_code(std::uint8_t code);
std::optional<DisplayMode> native_display_mode_from_code(std::uint8_t code);

// The setting a kit getter's value (its low byte) stands for, for every kind but the film level;
// OtherString "Unknown ...: <value>" for a value without a meaning.
DeviceResult<GlassSetting> setting_from_kit_value(GlassSettingKind kind, std::uint8_t value);

// What the glasses' native modes allow: not offered, offered but off, on.
enum class NativeMode { Unsupported, Off, On };

std::vector<GlassSettingKind> kit_supported_settings(std::optional<VitureModel> model,
                                                     NativeMode native);
// Film: 8 levels with native support (Off or On), else on/off.
std::optional<std::int32_t> kit_setting_range(std::optional<VitureModel> model,
                                              GlassSettingKind kind, NativeMode native);

// The film level the kit reports (0.0 to 1.0) as a setting value: eighths with native support,
// else on (1) or off (0).
std::uint8_t film_level_from_kit(float level, bool native_support);

}  // namespace ar_drivers::viture
