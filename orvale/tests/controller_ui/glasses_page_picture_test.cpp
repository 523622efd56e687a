// The Glasses section drawn on lavapipe, at the top of the page while calibrating and at its end
// with the axis pairing: every text has its glyphs, none falls back to the replacement character,
// and the texts and the links are inked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "glasses_page_app.h"
#include "renderer/gpu_context.h"
#include "renderer/image.h"
#include "renderer/renderer.h"
#include "support/menu_glyphs.h"

namespace orvale::controller_ui {
namespace {

using namespace testing;

// Light pixels in the control's rectangle.
int light_pixels(const renderer::Image& image, const RecordedControl& control) {
  // A pixel counts when red, green and blue are all above 180, which picks out light text but not
  // coloured or dim parts. The float edges are truncated to whole pixels and the right and bottom
  // ones are left out. The rectangle must lie inside the image.
  int light = 0;
  for (auto y = std::uint32_t(control.min.y); y < std::uint32_t(control.max.y); ++y) {
    for (auto x = std::uint32_t(control.min.x); x < std::uint32_t(control.max.x); ++x) {
      const auto p = image.pixel(x, y);
      light += p[0] > 180 && p[1] > 180 && p[2] > 180;
    }
  }
  return light;
}

// Blue must be strong and clearly above red: (100, 150, 200) passes, while white fails because 255
// is not above 255 + 40. Light text therefore cannot pass for a link.
bool bluish(std::array<std::uint8_t, 4> p) {
  return p[2] > 150 && p[2] > p[0] + 40;
}

TEST(GlassesPagePicture, EveryTextHasItsGlyphsAndTheLinksAreDrawn) {
  auto gpu = renderer::GpuContext::create({.validation = true});
  ASSERT_TRUE(gpu) << gpu.error().message;
  auto made = renderer::Renderer::create(*gpu);
  ASSERT_TRUE(made) << made.error().message;
  std::unique_ptr<renderer::Renderer> renderer = std::move(*made);
  {
    // The harness holds a UI context made with this renderer, so the inner scope ends its life
    // before the renderer is reset.
    GlassesPageHarness page(renderer.get());
    ASSERT_TRUE(page.menu);
    page.connect();
    const UiFonts fonts = *UiFonts::of(*page.ui);
    auto target = renderer->create_offscreen_target(1920, 1080);
    ASSERT_TRUE(target) << target.error().message;
    const char* folder = std::getenv("TARN_MENU_PNG_DIR");
    // Uses EXPECT throughout because a failed ASSERT returns void, which a lambda with a result
    // does not allow.
    const auto picture = [&](const char* name) {
      EXPECT_TRUE(renderer->render(**target, {.ui = page.ui.get()}));
      auto image = renderer->read_back(**target);
      EXPECT_TRUE(image) << image.error().message;
      EXPECT_TRUE(renderer::write_png(
          *image, std::filesystem::path(folder != nullptr ? folder : ".") / name));
      return std::move(*image);
    };

    // Calibration is set directly in the runtime state, so the progress stays at a known value
    // while the picture is taken.
    page.runtime().calibrating = true;
    page.runtime().calibration_progress = 0.4f;
    page.frames(2);
    orvale::testing::expect_every_glyph(fonts, page.menu->controls());
    const renderer::Image top = picture("glasses_page_top.png");
    for (const char* path : {"Glasses: test", "Pause 3dof", "Brightness", "Field of View (FOV)",
                             "fov/🔄", "🔄 Calibrating... Keep glasses still!"})
      EXPECT_GT(light_pixels(top, page.menu->control(path)), 10) << path;

    page.runtime().calibrating = false;
    // The pairing sits at the end of the page, so it must be scrolled into view before its pixels
    // can be sampled.
    page.reveal("glasses_axis_pairing/Camera/Roll");
    orvale::testing::expect_every_glyph(fonts, page.menu->controls());
    const renderer::Image end = picture("glasses_page_end.png");
    for (const char* path : {"Axis Pairing", "glasses_axis_pairing/Camera/Yaw",
                             "glasses_axis_pairing/Glasses/Roll", "Calibrate"})
      EXPECT_GT(light_pixels(end, page.menu->control(path)), 10) << path;
    for (const char* link :
         {"glasses_axis_pairing/yaw → yaw", "glasses_axis_pairing/roll → roll"}) {
      const ImVec2 middle = page.menu->control(link).centre();
      EXPECT_TRUE(bluish(end.pixel(std::uint32_t(middle.x), std::uint32_t(middle.y)))) << link;
    }
  }
  // Destroyed before the errors are read, so that mistakes made while tearing down count as well.
  renderer.reset();
  EXPECT_EQ((*gpu)->validation_errors(), 0u);
}

}  // namespace
}  // namespace orvale::controller_ui
