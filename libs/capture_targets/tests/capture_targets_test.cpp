/*
 * Tests target listing, the choice of primary display and the reported sizes against fake monitor
 * and window sources. Tests change the fakes in place between calls, and the changes show because
 * CaptureTargets holds references to them and asks again.
 */
#include "capture_targets/capture_targets.h"

#include <gtest/gtest.h>

#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"

namespace capture_targets {
namespace {

using desktop::Dimensions;

// y and is_primary keep their defaults, so a test that needs the primary flag sets it itself.
desktop::MonitorInfo monitor(std::uint32_t id, std::string name, std::int32_t x,
                             std::uint32_t width, std::uint32_t height) {
  desktop::MonitorInfo m;
  m.id = id;
  m.device_name = std::move(name);
  m.x = x;
  m.width = width;
  m.height = height;
  return m;
}

class Targets : public ::testing::Test {
 protected:
  Targets() {
    // The monitor at the origin is deliberately second in the list, so picking it cannot be
    // confused with picking the first.
    monitors_.monitors = {monitor(0x80000001, "HDMI-1", 3440, 1920, 1080),
                          monitor(0x80000002, "DP-1", 0, 3440, 1440)};
    desktop::TopLevelWindow editor;
    editor.handle = 0x400007;
    editor.title = "Editor";
    editor.size = {1366, 768};
    editor.visible = true;
    windows_.windows = {editor};
  }

  common_kvo::RenderingWindow rendering_window(std::uint32_t id, std::string name) {
    common_kvo::RenderingWindow window;
    window.id = id;
    window.name = std::move(name);
    return window;
  }

  desktop::testing::FakeMonitorSource monitors_;
  desktop::testing::FakeWindowSource windows_;
  // Declared after the fakes it refers to, so it is built after them and destroyed before them.
  CaptureTargets targets_{monitors_, windows_};
};

TEST_F(Targets, TakeTheMonitorAtTheOriginAsThePrimaryDisplay) {
  EXPECT_EQ(targets_.primary_display()->title, "DP-1");
  monitors_.monitors[1].x = 1;  // nothing holds the origin: the flagged one, else the first
  EXPECT_EQ(targets_.primary_display()->title, "HDMI-1");
  // The flagged monitor is second in the list and still wins over the first.
  monitors_.monitors[1].is_primary = true;
  EXPECT_EQ(targets_.primary_display()->title, "DP-1");
  monitors_.monitors.clear();
  EXPECT_EQ(targets_.primary_display(), std::nullopt);
}

TEST_F(Targets, MeasureTargetsAnewAndGoneOnesAsNothing) {
  auto listed = targets_.list_capture_targets();
  // The order is the two monitors and then the window, which is why index 2 means the editor
  // below.
  ASSERT_EQ(listed.size(), 3u);
  monitors_.monitors[0].width = 2560;
  windows_.windows[0].size = {800, 600};
  EXPECT_EQ(targets_.target_dimensions(listed[0]), (Dimensions{2560, 1080}));
  EXPECT_EQ(targets_.target_dimensions(listed[2]), (Dimensions{800, 600}));
  // Another monitor now stands at index 0, yet the result must be zero, as the lookup goes by id
  // and not by position.
  monitors_.monitors.erase(monitors_.monitors.begin());
  windows_.windows.clear();
  EXPECT_EQ(targets_.target_dimensions(listed[0]), (Dimensions{0, 0}));
  EXPECT_EQ(targets_.target_dimensions(listed[2]), (Dimensions{0, 0}));
}

TEST_F(Targets, CropTheWholeTargetOrTheRequestedAreaMadeEven) {
  CaptureOptions options;
  EXPECT_EQ(targets_.crop_area(options), (CaptureArea{0, 0, 3440, 1440}));  // the primary display
  options.target = targets_.list_capture_targets()[2];
  EXPECT_EQ(targets_.crop_area(options), (CaptureArea{0, 0, 1366, 768}));
  // Each value is floored and then made even: 10.5 gives 10, 21 gives 22, 1919.4 gives 1920 and
  // 1079.6 gives 1080. The editor is still the target, so the larger crop also shows that its 1366
  // x 768 sets no limit.
  options.crop_area = CaptureArea{10.5, 21, 1919.4, 1079.6};
  EXPECT_EQ(targets_.crop_area(options), (CaptureArea{10, 22, 1920, 1080}));
}

TEST_F(Targets, ReportTheOutputSizeOfTheWindowsTarget) {
  auto wide = rendering_window(0x80000002, "");
  // Found by id alone, as the name is empty. 1920 / (3440 / 1440) is 803.7, floored to 803 and
  // evened to 802.
  EXPECT_EQ(targets_.capture_output_size(wide), (Dimensions{1920, 802}));
  auto editor = rendering_window(0, "Editor");
  editor.properties.capture_resolution = common_kvo::Resolution::R720p;
  // Found by its title. 1280 / (1366 / 768) is 719.6, floored to 719 and evened to 718.
  EXPECT_EQ(targets_.capture_output_size(editor), (Dimensions{1280, 718}));
  // Neither id nor name matches, and that must stay distinct from a size of 0 x 0.
  EXPECT_EQ(targets_.capture_output_size(rendering_window(5, "unplugged")), std::nullopt);
}

TEST(CaptureOptionsFor, CapturesTheWholeTargetWithTheCursorAtTheWindowsRate) {
  common_kvo::RenderingWindow window;
  // Both values differ from the defaults in CaptureOptions, 0 and R1080p, so a field that was not
  // copied would be noticed.
  window.properties.capture_fps = common_kvo::Fps::F120;
  window.properties.capture_resolution = common_kvo::Resolution::Captured;
  auto options = capture_options_for(window, std::nullopt);
  EXPECT_EQ(options.fps, 120u);
  EXPECT_EQ(options.output_resolution, common_kvo::Resolution::Captured);
  EXPECT_TRUE(options.show_cursor);
  EXPECT_FALSE(options.show_border);
  EXPECT_EQ(options.crop_area, std::nullopt);
}

}  // namespace
}  // namespace capture_targets
