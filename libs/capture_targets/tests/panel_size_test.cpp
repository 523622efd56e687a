/*
 * Checks how a panel's size and its log text follow from a display, an optional capture size and a
 * float setting. The panel takes its aspect from the display, while the rendering size comes from
 * the capture or, without one, from the display.
 */
#include "capture_targets/panel_size.h"

#include <gtest/gtest.h>

#include <sstream>

namespace capture_targets {
namespace {

common_kvo::RenderingWindow display(std::uint32_t width, std::uint32_t height) {
  common_kvo::RenderingWindow window;
  window.width = width;
  window.height = height;
  return window;
}

TEST(PanelSizing, GivesTheDisplaysAspectWithTheCapturesReportedSize) {
  std::ostringstream out;
  auto sizing = panel_sizing(display(1920, 1080), desktop::Dimensions{1280, 720}, 15.0f, out);
  EXPECT_EQ(sizing.rendering_size, (desktop::Dimensions{1280, 720}));
  // 2 * 1080 / 1920 = 1.125; both sides are exact in binary, so plain equality works.
  EXPECT_EQ(sizing.panel_size, glm::vec2(2.0f, 1.125f));
  EXPECT_EQ(out.str(),
            "Output frame size: 1280 x 720, Rendering frame size: 1920 x 1080\n"
            "VideoDecoderSize: 2 x 1.125\n");
}

TEST(PanelSizing, TurnsWithAPortraitDisplay) {
  std::ostringstream out;
  auto sizing = panel_sizing(display(1080, 1920), desktop::Dimensions{1080, 1920}, 15.0f, out);
  EXPECT_EQ(sizing.panel_size, glm::vec2(1.125f, 2.0f));
}

TEST(PanelSizing, KeepsTheDisplaysSizeWhenNoTargetWasFound) {
  std::ostringstream out;
  auto sizing = panel_sizing(display(3440, 1440), std::nullopt, 30.0f, out);
  EXPECT_EQ(sizing.rendering_size, (desktop::Dimensions{3440, 1440}));
  EXPECT_FLOAT_EQ(sizing.panel_size.x, 4.0f);
  // Without any newline, npos + 1 wraps to 0 and the empty substring fails the check.
  EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1), "Target not found for screen capture\n");
}

TEST(PanelSizing, GivesADisplayWithoutASizeAnEmptyPanel) {
  std::ostringstream out;
  auto sizing = panel_sizing(display(0, 0), std::nullopt, 15.0f, out);
  // NaN from a 0 / 0 aspect would fail here, since it equals nothing.
  EXPECT_EQ(sizing.panel_size, glm::vec2(0.0f, 0.0f));
  EXPECT_TRUE(out.str().ends_with("VideoDecoderSize: 0 x 0\n"));
}

}  // namespace
}  // namespace capture_targets
