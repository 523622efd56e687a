/*
 * Table-driven checks of the pure lookups between the SDK's raw numbers and the driver's own
 * types. Result codes become error texts, while display-mode codes are looked up in both
 * directions. Raw getter values become settings or errors. Two further tests pin which settings a
 * model offers and the range each one has. Expectations are written as literals, so a changed
 * table entry shows up here as a failing row. No device or simulator takes part.
 */
#include "viture/kit_codes.h"

#include <vector>

#include <gtest/gtest.h>

namespace ar_drivers::viture {
namespace {

using Kind = GlassSettingKind;
namespace setting = common_kvo::glass_setting;

// The number stays in the text even when the code has no entry of its own: -99 has a text, whereas
// -11, one past the consecutive codes, and the positive 5 both fall to the general wording.
TEST(VitureKitCodes, ResultCodeTexts) {
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {-1, "invalid parameter (-1)"},
      {-2, "USB unavailable (-2)"},
      {-3, "USB execution error (-3)"},
      {-4, "not supported (-4)"},
      {-5, "no data (-5)"},
      {-6, "data parse error (-6)"},
      {-7, "device rejected (-7)"},
      {-8, "calibration init error (-8)"},
      {-9, "serial fetch error (-9)"},
      {-10, "invalid state (-10)"},
      {-99, "unknown error (-99)"},
      {-11, "unknown Viture SDK error (-11)"},
      {5, "unknown Viture SDK error (5)"},
  };
  for (const auto& [code, text] : cases) {
    const DeviceError error = kit_error(code);
    EXPECT_EQ(error.kind(), DeviceError::Kind::OtherString);
    EXPECT_EQ(error.text(), text);
  }
}

// The two code sets overlap without agreeing. Normal is 0x31 in both, but NormalHighRefreshRate is
// 0x34 in one and 0x33 in the other, so a code means nothing until it is known which set it
// belongs to. An empty optional marks a mode that the set cannot express, such as HalfSBS in
// either.
TEST(VitureKitCodes, DisplayModeCodesBothWays) {
  struct Case {
    DisplayMode mode;
    std::optional<std::uint8_t> bypass, native;
  };
  const std::vector<Case> cases = {
      {DisplayMode::Normal, 0x31, 0x31},
      {DisplayMode::NormalHighRefreshRate, 0x34, 0x33},
      {DisplayMode::Stereo, 0x32, 0x3A},
      {DisplayMode::StereoHighRefreshRate, 0x45, 0x3C},
      {DisplayMode::HalfSBS, std::nullopt, std::nullopt},
      {DisplayMode::UltraWide, std::nullopt, 0x40},
      {DisplayMode::UltraWideHighRefreshRate, std::nullopt, 0x42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bypass_display_mode_code(c.mode), c.bypass);
    EXPECT_EQ(native_display_mode_code(c.mode), c.native);
    // The way back can be tried only where a code exists; modes without one stop at the forward
    // check.
    if (c.bypass) {
      EXPECT_EQ(bypass_display_mode_from_code(*c.bypass), c.mode);
    }
    if (c.native) {
      EXPECT_EQ(native_display_mode_from_code(*c.native), c.mode);
    }
  }
  // Each code here is valid in the other set: 0x40 is the native UltraWide and 0x34 the bypass
  // NormalHighRefreshRate. A lookup that fell through to the wrong table would return a mode
  // instead of nothing.
  EXPECT_EQ(bypass_display_mode_from_code(0x40), std::nullopt);
  EXPECT_EQ(native_display_mode_from_code(0x34), std::nullopt);
}

TEST(VitureKitCodes, ValuesOfTheGetters) {
  struct Case {
    Kind kind;
    std::uint8_t value;
    DeviceResult<GlassSetting> expected;
  };
  // Gives an unexpected value that converts to the expected column's result type, so good and
  // failing rows share one table. The texts print the code in decimal: 0x40 appears as 64 and 0x45
  // as 69.
  const auto unknown = [](const char* text) {
    return std::unexpected(DeviceError::other_string(text));
  };
  const std::vector<Case> cases = {
      {Kind::Brightness, 5, setting::Brightness{5}},
      {Kind::Volume, 15, setting::Volume{15}},
      {Kind::NativeDisplayDistance, 10, setting::NativeDisplayDistance{10}},
      {Kind::DisplayMode, 0x45, setting::DisplayMode{DisplayMode::StereoHighRefreshRate}},
      {Kind::DisplayMode, 0x40, unknown("Unknown bypass display mode: 64")},
      {Kind::NativeDisplayMode, 0x42,
       setting::NativeDisplayMode{DisplayMode::UltraWideHighRefreshRate}},
      {Kind::NativeDisplayMode, 0x45, unknown("Unknown native display mode: 69")},
      {Kind::NativeDofMode, 2, setting::NativeDofMode{common_kvo::NativeDofMode::SmoothFollow}},
      {Kind::NativeDofMode, 3, unknown("Unknown native DOF mode: 3")},
      {Kind::NativeDisplaySize, 4,
       setting::NativeDisplaySize{common_kvo::NativeDisplaySize::Ultra}},
      {Kind::NativeDisplaySize, 5, unknown("Unknown native display size: 5")},
  };
  for (const Case& c : cases) {
    // Both values are widened to int for the failure message, because a std::uint8_t would be
    // streamed as a character.
    EXPECT_EQ(setting_from_kit_value(c.kind, c.value), c.expected)
        << static_cast<int>(c.kind) << " " << int{c.value};
  }
}

TEST(VitureKitCodes, FilmLevels) {
  struct Case {
    float level;
    bool native;
    std::uint8_t expected;
  };
  // The native rows fit level times 8, rounded to nearest and held to 0..8: 0.3 gives 2.4 and so
  // 2, 0.06 gives 0.48 and so 0, 0.07 gives 0.56 and so 1, and 7.0 stops at 8. Without native mode
  // the film is either off or on, so the same 0.3 gives 1.
  const std::vector<Case> cases = {
      {0.3f, true, 2}, {0.3f, false, 1}, {0.0f, false, 0}, {-0.5f, true, 0},
      {1.0f, true, 8}, {7.0f, true, 8},  {0.06f, true, 0}, {0.07f, true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(film_level_from_kit(c.level, c.native), c.expected) << c.level << " " << c.native;
  }
}

TEST(VitureKitCodes, SettingsByModelAndNativeMode) {
  const std::vector<Kind> native_kinds = {Kind::NativeDofMode, Kind::NativeDisplayMode,
                                          Kind::NativeDisplaySize, Kind::NativeDisplayDistance};
  struct Case {
    std::optional<VitureModel> model;
    NativeMode native;
    std::vector<Kind> expected;
  };
  // With native mode on, the four native kinds stand in place of DisplayMode. The vectors are
  // compared element by element, so the order of the kinds is part of what is checked.
  std::vector<Kind> beast_native = {Kind::Brightness, Kind::Volume, Kind::ElectrochromicFilm};
  beast_native.insert(beast_native.end(), native_kinds.begin(), native_kinds.end());
  const std::vector<Case> cases = {
      {VitureModel::OneLite,
       NativeMode::Unsupported,
       {Kind::ElectrochromicFilm, Kind::DisplayMode}},
      {VitureModel::Beast, NativeMode::On, beast_native},
      {VitureModel::Beast,
       NativeMode::Off,
       {Kind::Brightness, Kind::Volume, Kind::ElectrochromicFilm, Kind::DisplayMode}},
      {std::nullopt,
       NativeMode::Unsupported,
       {Kind::Brightness, Kind::ElectrochromicFilm, Kind::DisplayMode}},
      {VitureModel::One,
       NativeMode::Unsupported,
       {Kind::Brightness, Kind::Volume, Kind::ElectrochromicFilm, Kind::DisplayMode}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit_supported_settings(c.model, c.native), c.expected);
  }
}

TEST(VitureKitCodes, RangesByModel) {
  using M = VitureModel;
  // An empty range means the model has no volume setting to offer, as for OneLite, and an unknown
  // model is treated likewise. This agrees with the supported lists above, where neither has
  // Volume.
  const std::vector<std::pair<std::optional<M>, std::optional<std::int32_t>>> volume = {
      {std::nullopt, std::nullopt},
      {M::One, 7},
      {M::OneLite, std::nullopt},
      {M::Pro, 8},
      {M::Pro2, 15},
      {M::Luma, 8},
      {M::LumaPro, 8},
      {M::LumaCyber, 8},
      {M::LumaUltra, 8},
      {M::Beast, 15},
  };
  for (const auto& [model, range] : volume) {
    EXPECT_EQ(kit_setting_range(model, Kind::Volume, NativeMode::Unsupported), range);
  }
  const auto range = [](std::optional<M> model, Kind kind, NativeMode native) {
    return kit_setting_range(model, kind, native);
  };
  EXPECT_EQ(range(M::One, Kind::Brightness, NativeMode::Unsupported), 6);
  EXPECT_EQ(range(M::OneLite, Kind::Brightness, NativeMode::Unsupported), std::nullopt);
  EXPECT_EQ(range(std::nullopt, Kind::Brightness, NativeMode::Unsupported), 8);
  // The film's range follows the native mode's availability, not whether it is on: Unsupported
  // gives the two-state range 1, while Off already gives the 8 steps.
  EXPECT_EQ(range(M::Beast, Kind::ElectrochromicFilm, NativeMode::Unsupported), 1);
  EXPECT_EQ(range(M::Beast, Kind::ElectrochromicFilm, NativeMode::Off), 8);
  EXPECT_EQ(range(M::Beast, Kind::NativeDisplayDistance, NativeMode::On), 10);
  // The distance has a range only while native mode is on, and DisplayMode is a choice among
  // modes, so it has none.
  EXPECT_EQ(range(M::Beast, Kind::NativeDisplayDistance, NativeMode::Off), std::nullopt);
  EXPECT_EQ(range(M::Beast, Kind::DisplayMode, NativeMode::On), std::nullopt);
}

}  // namespace
}  // namespace ar_drivers::viture
