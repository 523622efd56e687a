#include "xreal_one/settings.h"

#include <variant>

namespace ar_drivers::xreal_one {
namespace {

namespace setting = common_kvo::glass_setting;

template <class Alternative>
constexpr std::uint8_t kIndexOf = static_cast<std::uint8_t>(GlassSetting(Alternative{}).index());

constexpr std::uint8_t kDisplayModeCount = 7;

}  // namespace

DeviceResult<SettingChange> setting_change(std::uint8_t kind, std::uint8_t value) {
  switch (kind) {
    case kIndexOf<setting::Brightness>:
      if (value > 10) return std::unexpected(DeviceError::other("Brightness out of range (0–10)"));
      return SettingChange{setting::Brightness{value}, brightness_command(value)};
    case kIndexOf<setting::DisplayMode>: {
      if (value >= kDisplayModeCount) return std::unexpected(DeviceError::not_supported());
      const auto mode = static_cast<DisplayMode>(value);
      switch (mode) {
        case DisplayMode::Normal:
        case DisplayMode::NormalHighRefreshRate:
          return SettingChange{setting::DisplayMode{mode}, display_mode_command(false)};
        case DisplayMode::Stereo:
        case DisplayMode::StereoHighRefreshRate:
          return SettingChange{setting::DisplayMode{mode}, display_mode_command(true)};
        default:
          return std::unexpected(DeviceError::not_supported());
      }
    }
    case kIndexOf<setting::ElectrochromicFilm>:
      if (value > 2) {
        return std::unexpected(DeviceError::other(
            "Electrochromic level out of range (0=lightest, 1=middle, 2=dimmest)"));
      }
      return SettingChange{setting::ElectrochromicFilm{value}, electrochromic_film_command(value)};
    default:
      return std::unexpected(DeviceError::not_implemented());
  }
}

void AppliedSettings::remember(const GlassSetting& applied) {
  if (const auto* brightness = std::get_if<setting::Brightness>(&applied)) {
    brightness_ = brightness->level;
  } else if (const auto* mode = std::get_if<setting::DisplayMode>(&applied)) {
    display_mode_ = mode->mode;
  } else if (const auto* film = std::get_if<setting::ElectrochromicFilm>(&applied)) {
    film_level_ = film->level;
  }
}

DeviceResult<GlassSetting> AppliedSettings::read(GlassSettingKind kind) const {
  switch (kind) {
    case GlassSettingKind::Brightness:
      if (!brightness_) {
        return std::unexpected(DeviceError::other("Brightness not read from device; apply first"));
      }
      return setting::Brightness{*brightness_};
    case GlassSettingKind::DisplayMode:
      if (!display_mode_) {
        return std::unexpected(
            DeviceError::other("Display mode not read from device; apply first"));
      }
      return setting::DisplayMode{*display_mode_};
    case GlassSettingKind::ElectrochromicFilm:
      if (!film_level_) {
        return std::unexpected(
            DeviceError::other("Dimmer level not read from device; apply first"));
      }
      return setting::ElectrochromicFilm{*film_level_};
    default:
      return std::unexpected(DeviceError::not_supported());
  }
}

}  // namespace ar_drivers::xreal_one
