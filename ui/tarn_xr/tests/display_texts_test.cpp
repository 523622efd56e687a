// How monitors, presets and refresh rates read on the screens that place displays.

#include <gtest/gtest.h>

#include "app/modules/display_advanced_setup/monitor_items_state.h"
#include "app/modules/display_selection/add_virtual_displays_state.h"
#include "app/modules/display_selection/monitor_texts.h"
#include "app/modules/display_selection/resolution_picker_state.h"

namespace tarn::app {
namespace {

native::RenderingWindow display(std::uint32_t width, std::uint32_t height, float rate) {
  native::RenderingWindow window;
  window.width = width;
  window.height = height;
  // The rate arrives as a 32-bit real widened to a double.
  window.window_type = native::rendering_window_type::Display{0, double(rate), false};
  return window;
}

TEST(DisplayTexts, ARefreshRateReadsAsItsShortest32BitTextWithWholeNumbersKeepingPointZero) {
  struct Case {
    float rate;
    const char* text;
  };
  for (const Case& c : {Case{59.94F, "59.94"}, Case{60.0F, "60.0"}, Case{144.0F, "144.0"},
                        Case{23.976F, "23.976"}, Case{29.97F, "29.97"}, Case{0.5F, "0.5"}}) {
    EXPECT_EQ(refresh_rate_text(display(1920, 1080, c.rate)).toStdString(), c.text) << c.text;
  }
  native::RenderingWindow target = display(800, 600, 75);
  target.window_type = native::rendering_window_type::PickedTarget{true};
  EXPECT_EQ(refresh_rate_text(target), "60.0") << "other kinds count as 60 Hz";
  EXPECT_EQ(monitor_mode_line(display(2560, 1440, 59.94F)), "2560x1440 @ 59.94Hz");
}

TEST(DisplayTexts, TheInfoLineNamesModeAndCapture) {
  native::RenderingWindow window = display(2560, 1440, 60);
  window.properties = {true, native::Resolution::r1080P, native::Fps::f60};
  EXPECT_EQ(monitor_info_line(window, "Captured"),
            "2560x1440 @60.0Hz ( Rendering: 1080p @60Hz ) \u270E");
  window = display(1920, 1080, 59.94F);
  window.properties = {false, native::Resolution::captured, native::Fps::f120};
  EXPECT_EQ(monitor_info_line(window, "Erfasst"),
            "1920x1080 @59.94Hz ( Rendering: Erfasst @120Hz ) \u270E");
  // A clone keeps whole hertz: the rate is cut, not rounded.
  EXPECT_EQ(window.to_virtual_display_config("Office 2").refresh_rate, 59U);
}

TEST(DisplayTexts, APresetReadsWithItsTitleAndLabelWhenItHasThem) {
  const VirtualDisplayResolution fhd{1920, 1080, "FHD", "16:9", {60}};
  EXPECT_EQ(resolution_label(fhd, {}), "1920x1080 (FHD 16:9)");
  EXPECT_EQ(resolution_label(fhd, "Virtual displays resolution"),
            "Virtual displays resolution: 1920x1080 (FHD 16:9)");
  EXPECT_EQ(resolution_label({800, 600, "", "4:3", {}}, {}), "800x600");
  EXPECT_FALSE(resolution_preset(-1));
  EXPECT_FALSE(resolution_preset(22));
}

TEST(DisplayTexts, ANewDisplayStartsAt60WhenOfferedElseAtTheFirstRate) {
  struct Case {
    std::vector<std::uint32_t> rates;
    std::uint32_t start;
  };
  for (const Case& c : {Case{{60}, 60}, Case{{60, 144, 240}, 60}, Case{{24, 30, 60, 144}, 60},
                        Case{{144, 240}, 144}, Case{{}, 60}}) {
    EXPECT_EQ(starting_refresh_rate({1920, 1200, "FHD", "16:10", c.rates}), c.start);
  }
}

}  // namespace
}  // namespace tarn::app
