/*
 * Checks how a requested setting turns into a device command and what a read answers from
 * remembered values. The first test runs accepted and refused settings through one table and one
 * loop. The second takes a single AppliedSettings from empty through several remembered values, so
 * its steps depend on their order.
 */
#include <gtest/gtest.h>

#include "json/json.h"
#include "xreal_one/settings.h"

namespace ar_drivers::xreal_one {
namespace {

namespace setting = common_kvo::glass_setting;

TEST(XrealOneSettingsTest, ChecksValuesAndNamesTheirCommands) {
  // Each row expects either a command or an exact error. Limits are tried on both sides:
  // brightness 10 and film level 2 pass, 11 and 3 do not. The display modes fold into one flag, as
  // both normal modes send false and both stereo modes send true. Display modes without a command
  // answer not_supported, while whole kinds of setting without one answer not_implemented.
  const struct {
    GlassSetting applied;
    DeviceResult<Command> command;
  } cases[] = {
      {setting::Brightness{0}, brightness_command(0)},
      {setting::Brightness{10}, brightness_command(10)},
      {setting::Brightness{11},
       std::unexpected(DeviceError::other("Brightness out of range (0–10)"))},
      {setting::DisplayMode{DisplayMode::Normal}, display_mode_command(false)},
      {setting::DisplayMode{DisplayMode::NormalHighRefreshRate}, display_mode_command(false)},
      {setting::DisplayMode{DisplayMode::Stereo}, display_mode_command(true)},
      {setting::DisplayMode{DisplayMode::StereoHighRefreshRate}, display_mode_command(true)},
      {setting::DisplayMode{DisplayMode::HalfSBS}, std::unexpected(DeviceError::not_supported())},
      {setting::DisplayMode{DisplayMode::UltraWide}, std::unexpected(DeviceError::not_supported())},
      {setting::ElectrochromicFilm{2}, electrochromic_film_command(2)},
      {setting::ElectrochromicFilm{3},
       std::unexpected(DeviceError::other(
           "Electrochromic level out of range (0=lightest, 1=middle, 2=dimmest)"))},
      {setting::Volume{1}, std::unexpected(DeviceError::not_implemented())},
      {setting::NativeDisplayMode{DisplayMode::Stereo},
       std::unexpected(DeviceError::not_implemented())},
      {setting::NativeDisplayDistance{1}, std::unexpected(DeviceError::not_implemented())},
  };
  for (const auto& c : cases) {
    const auto change = setting_change(c.applied);
    const std::string label = json::to_json(c.applied);
    if (!c.command) {
      // This must stop the test on failure, because reading error() from a result that holds a
      // value is undefined.
      ASSERT_FALSE(change) << label;
      EXPECT_EQ(change.error(), c.command.error()) << label;
      continue;
    }
    ASSERT_TRUE(change) << label << ": " << change.error().text();
    // The change also carries the setting itself, which keeps apart the modes that share a
    // command, such as Stereo and StereoHighRefreshRate.
    EXPECT_EQ(change->setting, c.applied) << label;
    EXPECT_EQ(change->command, *c.command) << label;
  }
}

TEST(XrealOneSettingsTest, ReadsAnswerTheValueAppliedLast) {
  AppliedSettings applied;
  // Before anything is remembered, each kind answers with its own text rather than a default value
  // that could pass for a real reading.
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
  // Brightness comes twice, 7 and then 3, so the later value must replace the earlier one.
  const GlassSetting values[] = {setting::Brightness{7},
                                 setting::DisplayMode{DisplayMode::StereoHighRefreshRate},
                                 setting::ElectrochromicFilm{1}, setting::Brightness{3}};
  for (const GlassSetting& value : values) {
    applied.remember(value);
    EXPECT_EQ(applied.read(common_kvo::glass_setting_kind(value)), value)
        << json::debug_text(value);
  }
  // Kinds that are not kept answer not_supported here, whereas applying Volume through
  // setting_change answers not_implemented.
  EXPECT_EQ(applied.read(GlassSettingKind::Volume).error(), DeviceError::not_supported());
  EXPECT_EQ(applied.read(GlassSettingKind::NativeDofMode).error(), DeviceError::not_supported());
}

}  // namespace
}  // namespace ar_drivers::xreal_one
