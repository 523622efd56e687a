// A popup drawn offscreen on lavapipe: its text lies 50 pixels in from the left edge and 50
// pixels up from the bottom edge of the window.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/offscreen_runner.h"
#include "engine_window/render_status.h"
#include "plugins/popup/popup_plugin.h"

namespace orvale::plugins::popup {
namespace {

// Draws one popup through an offscreen host and judges its place by counting the pixels with alpha
// above zero in rectangles of the image read back. The clear colour is fully transparent, so a
// counted pixel comes from something drawn, not from the background. The host works on the app, so
// it lives in an inner scope, and the app's render status is read once that scope has closed.
constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

// Pixels drawn (any alpha) in the rectangle [x0, x1) x [y0, y1).
int drawn_in(const renderer::Image& image, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
             std::uint32_t y1) {
  int drawn = 0;
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x)
      drawn += image.pixel(x, y)[3] > 0 ? 1 : 0;
  }
  return drawn;
}

TEST(PopupOnScreen, ItsTextSitsFiftyPixelsAboveTheBottomLeftCorner) {
  const engine_window::OffscreenOptions options{
      .width = kWidth, .height = kHeight, .gpu = {.validation = true}};
  engine::Window window;
  window.resolution = {kWidth, kHeight, 1.0f};
  engine::App app;
  app.add_plugins(engine::ScenePlugins{window}, engine_window::OffscreenRunnerPlugin{options},
                  PopupPlugin{});
  app.insert_resource(engine::ClearColor{engine::Color::linear_rgba(0, 0, 0, 0)});
  app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Transform::from_xyz(0, 0, 3));
  app.world().trigger(data::ShowPopupTrigger{"Glasses connected"});
  {
    auto host = engine_window::OffscreenHost::create(app, options);
    ASSERT_TRUE(host) << host.error().message;
    // Each frame must come back without a value; one that carries a value ends the test before an
    // image is read.
    for (int i = 0; i < 3; ++i)
      ASSERT_FALSE((*host)->frame().has_value());
    auto image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;

    // 240 - 50 = 190, so the text must put more than 40 pixels into rows 174 to 189. Rows 170 to
    // 173 and columns 48 and 49 are in no check for emptiness, which leaves the glyphs a little
    // room.
    const std::uint32_t bottom = kHeight - 50;
    EXPECT_GT(drawn_in(*image, 50, bottom - 16, 200, bottom), 40) << "the text's line";
    EXPECT_EQ(drawn_in(*image, 0, 0, kWidth, bottom - 20), 0) << "nothing above it";
    EXPECT_EQ(drawn_in(*image, 0, bottom, kWidth, kHeight), 0) << "nothing below its baseline box";
    EXPECT_EQ(drawn_in(*image, 0, 0, 48, kHeight), 0) << "nothing left of it";

    // Screen texts honour visibility.
    for (engine::Entity popup : app.world().query<engine::Entity, engine::With<Popup>>())
      app.world().insert(popup, engine::Visibility::hidden);
    // The image already read still holds the text, so hiding it shows only after another frame and
    // another read.
    ASSERT_FALSE((*host)->frame().has_value());
    image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(drawn_in(*image, 0, 0, kWidth, kHeight), 0) << "a hidden text is not drawn";
  }
  EXPECT_EQ(app.world().resource<engine_window::RenderStatus>().validation_errors, 0u);
}

}  // namespace
}  // namespace orvale::plugins::popup
