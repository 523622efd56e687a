#include "desktop/desktop_targets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"

namespace desktop {
namespace {

TopLevelWindow window(std::uint64_t handle, std::string title, std::optional<std::int32_t> pid) {
  TopLevelWindow w;
  w.handle = handle;
  w.title = std::move(title);
  w.size = {800, 600};
  w.process_id = pid;
  w.visible = true;
  return w;
}

class DesktopTargets : public ::testing::Test {
 protected:
  DesktopTargets() {
    MonitorInfo left;
    left.id = 0x80000011;
    left.device_name = "DP-1";
    left.width = 2560;
    left.height = 1440;
    MonitorInfo right = left;
    right.id = 0x80000012;
    right.device_name = "HDMI-1";
    monitors_.monitors = {left, right};
    TopLevelWindow hidden = window(0x600001, "hidden", 4242);
    hidden.visible = false;
    TopLevelWindow palette = window(0x600002, "palette", 4242);
    palette.tool = true;
    windows_.windows = {window(0x1'0040'0001, "Editor", 4242), hidden, palette,
                        window(0x600003, "orvale", getpid()), window(0x600004, "remote", {})};
  }

  std::vector<CaptureTarget> list() { return list_capture_targets(monitors_, windows_); }

  testing::FakeMonitorSource monitors_;
  testing::FakeWindowSource windows_;
};

TEST_F(DesktopTargets, ListMonitorsThenTheWindowsOfOtherPrograms) {
  using enum CaptureTargetKind;
  const std::vector<CaptureTarget> expected = {
      {Display, "DP-1", 0x80000011, 2560, 1440, 0x80000011},
      {Display, "HDMI-1", 0x80000012, 2560, 1440, 0x80000012},
      {Window, "Editor", 0x1'0040'0001, 800, 600, 0x00400001},
      {Window, "remote", 0x600004, 800, 600, 0x600004},  // owner unknown: kept
  };
  EXPECT_EQ(list(), expected);
}

TEST_F(DesktopTargets, ListOnlyWindowsWhenTheMonitorsCannotBeListed) {
  monitors_.failure = "no RandR";
  auto targets = list();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].title, "Editor");
}

TEST_F(DesktopTargets, FindTheFirstTargetMatchingByIdOrName) {
  common_kvo::RenderingWindow wanted;
  struct Case {
    std::uint32_t id;
    const char* name;
    std::optional<const char*> found;
  };
  const Case cases[] = {
      {0x80000012, "", "HDMI-1"},
      {0x80000012, "HDMI-1", "HDMI-1"},
      {0, "DP-1", "DP-1"},                  // by name when no id matches
      {0x600004, "DP-1", "DP-1"},           // the earlier name match beats the later id
      {0x00400001, "elsewhere", "Editor"},  // low 32 bits of the window
      {0x600002, "palette", std::nullopt},  // tool windows are not targets
      {7, "nothing", std::nullopt},
  };
  for (const auto& c : cases) {
    wanted.id = c.id;
    wanted.name = c.name;
    auto found = find_capture_target_for_window(monitors_, windows_, wanted);
    ASSERT_EQ(found.has_value(), c.found.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(found->title, *c.found);
    }
  }
}

TEST_F(DesktopTargets, FindTheFirstOfTwoTargetsWithTheSameTitle) {
  windows_.windows.push_back(window(0x600005, "DP-1", 4242));
  auto found = first_matching_target(list(), 0, "DP-1");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, CaptureTargetKind::Display);
  EXPECT_EQ(first_matching_target({}, 0, ""), std::nullopt);
}

}  // namespace
}  // namespace desktop
