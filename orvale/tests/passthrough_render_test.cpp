// The passthrough background drawn offscreen on lavapipe behind a panel: a scripted camera's
// picture of four quadrants fills the view around the panel, upright and not mirrored.

#include <gtest/gtest.h>

#include "data/app_state.h"
#include "passthrough_cameras.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/passthrough/passthrough_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "scene_support.h"

namespace orvale::plugins::passthrough {
namespace {

using engine_window::testing::kBlue;
using engine_window::testing::kGreen;
using engine_window::testing::kRed;
using engine_window::testing::kYellow;
using engine_window::testing::near_color;
using engine_window::testing::Rgba;

constexpr std::uint32_t kSize = 128;
constexpr Rgba kGrey{128, 128, 128, 255};

class PassthroughOnScreen : public engine_window::testing::OffscreenSceneTest {
 protected:
  PassthroughOnScreen() : OffscreenSceneTest({.width = kSize, .height = kSize, .ui = false}) {
    app.insert_resource(OrvaleArgs{.passthrough_mode = true});
    app.add_plugins(resource_register::ResourceRegisterPlugin{});
    app.world().resource_mut<data::AppState>().camera = engine_window::testing::scene_camera(app);
    cameras->hold_frames(true);
    app.add_plugins(PassthroughPlugin{.cameras = cameras});
    engine_window::testing::spawn_panel(
        app, images().add(engine_window::testing::solid_image(16, 9, kGrey)));
  }
  void TearDown() override {
    if (auto* state = app.world().get_resource_mut<PassthroughCameraState>())
      stop_all_passthrough_captures(*state);
    OffscreenSceneTest::TearDown();
  }

  const platform::testing::TempDir home{"orvale-passthrough-render-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  // Its picture held back until the test lets it come.
  const std::shared_ptr<hand_detection::testing::ScriptedCameraBackend> cameras =
      orvale::testing::usb_camera(orvale::testing::quadrant_frame(1280, 720));
};

TEST_F(PassthroughOnScreen, TheCameraPictureSurroundsThePanelUprightAndUnmirrored) {
  const renderer::Image before = frames(2);
  EXPECT_TRUE(near_color(before, {16, 16}, engine_window::testing::kClear))
      << "nothing behind the panel before the first camera frame";
  cameras->hold_frames(false);
  ASSERT_TRUE(orvale::testing::updates_until(
      app, [&] { return app.world().resource<PassthroughImageState>().has_picture; }));
  // The view is square and the picture 16:9 and as tall as the view: its middle part shows.
  const renderer::Image image = frames(2);
  EXPECT_TRUE(near_color(image, {16, 16}, kRed));
  EXPECT_TRUE(near_color(image, {112, 16}, kGreen));
  EXPECT_TRUE(near_color(image, {16, 112}, kBlue));
  EXPECT_TRUE(near_color(image, {112, 112}, kYellow));
  EXPECT_TRUE(near_color(image, {64, 64}, kGrey)) << "the panel stays in front";
  EXPECT_TRUE(near_color(image, {64, 4}, kGreen)) << "the top edge is the picture's top";
  EXPECT_TRUE(near_color(image, {62, 4}, kRed));
}

}  // namespace
}  // namespace orvale::plugins::passthrough
