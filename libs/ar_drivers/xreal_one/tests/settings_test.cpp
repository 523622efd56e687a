#include <gtest/gtest.h>

#include "json/json.h"
#include "xreal_one/settings.h"

namespace ar_drivers::xreal_one {
namespace {

namespace setting = common_kvo::glass_setting;

constexpr std::uint8_t kBrightness = 0, kVolume = 1, kDisplayMode = 2, kFilm = 3;

std::uint8_t mode(DisplayMode m) {
  return static_cast<std::uint8_t>(m);
}

TEST(XrealOneSettingsTest, ChecksValuesAndNamesTheirCommands) {
  const struct {
    std::uint8_t kind, value;
    DeviceResult<GlassSetting> setting;
    std::optional<Command> command;
  } cases[] = {
      {kBrightness, 0, setting::Brightness{0}, brightness_command(0)},
      {kBrightness, 10, setting::Brightness{10}, brightness_command(10)},
      {kBrightness, 11, std::unexpected(DeviceError::other("Brightness out of range (0–10)")), {}},
      {kDisplayMode, mode(DisplayMode::Normal), setting::DisplayMode{DisplayMode::Normal},
       display_mode_command(false)},
      {kDisplayMode, mode(DisplayMode::NormalHighRefreshRate),
       setting::DisplayMode{DisplayMode::NormalHighRefreshRate}, display_mode_command(false)},
      {kDisplayMode, mode(DisplayMode::Stereo), setting::DisplayMode{DisplayMode::Stereo},
       display_mode_command(true)},
      {kDisplayMode, mode(DisplayMode::StereoHighRefreshRate),
       setting::DisplayMode{DisplayMode::StereoHighRefreshRate}, display_mode_command(true)},
      {kDisplayMode, mode(DisplayMode::HalfSBS), std::unexpected(DeviceError::not_supported()), {}},
      {kDisplayMode, 200, std::unexpected(DeviceError::not_supported()), {}},
      {kFilm, 2, setting::ElectrochromicFilm{2}, electrochromic_film_command(2)},
      {kFilm,
       3,
       std::unexpected(DeviceError::other(
           "Electrochromic level out of range (0=lightest, 1=middle, 2=dimmest)")),
       {}},
      {kVolume, 1, std::unexpected(DeviceError::not_implemented()), {}},
      {7, 1, std::unexpected(DeviceError::not_implemented()), {}},
      {99, 1, std::unexpected(DeviceError::not_implemented()), {}},
  };
  for (const auto& c : cases) {
    const auto change = setting_change(c.kind, c.value);
    const std::string label = std::to_string(c.kind) + "/" + std::to_string(c.value);
    if (!c.setting) {
      ASSERT_FALSE(change) << label;
      EXPECT_EQ(change.error(), c.setting.error()) << label;
      continue;
    }
    ASSERT_TRUE(change) << label << ": " << change.error().text();
    EXPECT_EQ(change->setting, *c.setting) << label;
    EXPECT_EQ(change->command, *c.command) << label;
  }
}

TEST(XrealOneSettingsTest, ReadsAnswerTheValueAppliedLast) {
  AppliedSettings applied;
  const struct {
    GlassSettingKind kind;
    std::string before;
  } unknown[] = {
      {GlassSettingKind::Brightness, "Brightness not read from device; apply first"},
      {GlassSettingKind::DisplayMode, "Display mode not read from device; apply first"},
      {GlassSettingKind::ElectrochromicFilm, "Dimmer level not read from device; apply first"},
  };
  for (const auto& c : unknown) {
    const auto read = applied.read(c.kind);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind(), DeviceError::Kind::Other);
    EXPECT_EQ(read.error().text(), c.before);
  }
  const GlassSetting values[] = {setting::Brightness{7},
                                 setting::DisplayMode{DisplayMode::StereoHighRefreshRate},
                                 setting::ElectrochromicFilm{1}, setting::Brightness{3}};
  for (const GlassSetting& value : values) {
    applied.remember(value);
    EXPECT_EQ(applied.read(common_kvo::glass_setting_kind(value)), value)
        << json::debug_text(value);
  }
  EXPECT_EQ(applied.read(GlassSettingKind::Volume).error(), DeviceError::not_supported());
  EXPECT_EQ(applied.read(GlassSettingKind::NativeDofMode).error(), DeviceError::not_supported());
}

}  // namespace
}  // namespace ar_drivers::xreal_one
