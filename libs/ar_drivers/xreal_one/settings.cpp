/*
 * Decides whether a requested setting can be sent and remembers what was applied. setting_change
 * pairs an accepted setting with its command bytes but sends and stores nothing; a caller hands
 * the setting to AppliedSettings::remember once it has taken effect. Later reads come from that
 * memory alone.
 */
#include "xreal_one/settings.h"

#include <variant>

namespace ar_drivers::xreal_one {
namespace {

namespace setting = common_kvo::glass_setting;

}  // namespace

DeviceResult<SettingChange> setting_change(const GlassSetting& change) {
  if (const auto* brightness = std::get_if<setting::Brightness>(&change)) {
    if (brightness->level > 10) {
      return std::unexpected(DeviceError::other("Brightness out of range (0–10)"));
    }
    // The setting travels with its command so that the exact request can be remembered later.
    return SettingChange{*brightness, brightness_command(brightness->level)};
  }
  if (const auto* display = std::get_if<setting::DisplayMode>(&change)) {
    switch (display->mode) {
      case DisplayMode::Normal:
      // The command carries just a stereo flag, so the high refresh rate variants produce the same
      // bytes as their base modes. The returned setting still keeps the variant asked for.
      case DisplayMode::NormalHighRefreshRate:
        return SettingChange{*display, display_mode_command(false)};
      case DisplayMode::Stereo:
      case DisplayMode::StereoHighRefreshRate:
        return SettingChange{*display, display_mode_command(true)};
      default:
        return std::unexpected(DeviceError::not_supported());
    }
  }
  if (const auto* film = std::get_if<setting::ElectrochromicFilm>(&change)) {
    if (film->level > 2) {
      return std::unexpected(DeviceError::other(
          "Electrochromic level out of range (0=lightest, 1=middle, 2=dimmest)"));
    }
    return SettingChange{*film, electrochromic_film_command(film->level)};
  }
  return std::unexpected(DeviceError::not_implemented());
}

// Each kind has its own slot, so a new value replaces the previous one of that kind alone; other
// kinds of setting are ignored.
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
      // Tests for presence, not for the value: a remembered level of 0 is returned as 0 and is not
      // mistaken for unset.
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
