// The UI pass: systems in UiPass draw with ImGui calls, the frame shows it on top of the scene and
// the UI's claim on the input is published.

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine_window/offscreen_runner.h"
#include "engine_window/render_status.h"
#include "engine_window/ui.h"
#include "scene_support.h"

namespace engine_window::testing {
namespace {

// Counts the runs of the UI pass, so the test can tell a pass that did not run from one that drew
// nothing visible.
struct UiPassRuns {
  int count = 0;
};

void draw_menu(engine::ResMut<UiPassRuns> runs) {
  ++runs->count;
  // Position and size are fixed before Begin, which is where ImGui applies them. The window then
  // covers x 0 to 120 and y 0 to 80, and the test can name pixels inside and outside it.
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({120, 80});
  ImGui::Begin("Orvale Controls");
  ImGui::Button("Exit");
  ImGui::End();
}

TEST(UiPass, SystemsDrawWithImGuiOverTheScene) {
  const OffscreenOptions options{.width = 320, .height = 240, .gpu = {.validation = true}};
  engine::App app;
  build_scene(app, options.width, options.height);
  app.add_plugins(OffscreenRunnerPlugin{options});
  app.init_resource<UiPassRuns>().add_systems(engine::UiPass, engine::fn<draw_menu>);
  {
    // The block ends the host's life before the app's, so the checks after it see what the host
    // leaves behind.
    auto host = OffscreenHost::create(app, options);
    ASSERT_TRUE(host) << host.error().message;
    for (int i = 0; i < 3; ++i)
      ASSERT_FALSE((*host)->frame().has_value());
    auto image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;

    EXPECT_EQ(app.world().resource<UiPassRuns>().count, 3);
    // (60, 40) is the middle of the 120 x 80 menu. A bound below 255 leaves room for a slightly
    // translucent window background.
    EXPECT_GT(image->pixel(60, 40)[3], 200) << "the menu window is drawn";
    // No panel is spawned here, so outside the menu only the scene's transparent clear colour can
    // show.
    EXPECT_EQ(image->pixel(300, 200)[3], 0) << "the clear colour beside it";
    const auto* capture = app.world().get_resource<UiInputCapture>();
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->any()) << "the pointer is nowhere near the menu";
  }
  EXPECT_EQ(app.world().get_resource<UiInputCapture>(), nullptr) << "gone with the host's UI";
  EXPECT_EQ(app.world().resource<RenderStatus>().validation_errors, 0u);

  // Without a UI the pass does not run.
  app.update();
  // Still 3 after a fourth update, this one without a host.
  EXPECT_EQ(app.world().resource<UiPassRuns>().count, 3);
}

struct ExitButton {
  // Stays off screen until the first UI pass has placed the button, so a frame must run before a
  // test can aim a click at it.
  ImVec2 centre{-1.0f, -1.0f};
  int clicks = 0;
};

void draw_exit_button(engine::ResMut<ExitButton> button) {
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({120, 80});
  ImGui::Begin("Orvale Controls");
  if (ImGui::Button("Exit")) ++button->clicks;
  // The item rectangle is that of the last widget submitted, so it must be read straight after the
  // button. Corners (10, 20) and (50, 40) would give the centre (30, 30).
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  button->centre = {(min.x + max.x) / 2, (min.y + max.y) / 2};
  ImGui::End();
}

TEST(UiPass, TheHostsInputScriptReachesTheUiPass) {
  const OffscreenOptions options{.width = 320, .height = 240};
  engine::App app;
  build_scene(app, options.width, options.height);
  app.add_plugins(OffscreenRunnerPlugin{options});
  app.init_resource<ExitButton>().add_systems(engine::UiPass, engine::fn<draw_exit_button>);
  auto host = OffscreenHost::create(app, options);
  ASSERT_TRUE(host) << host.error().message;
  (*host)->frame();
  (*host)->ui_script().click(app.world().resource<ExitButton>().centre);
  // The script is played by the frames themselves, so it only advances while they run. The frame
  // after the loop gives the UI one more pass before the clicks are counted.
  while (!(*host)->ui_script().done())
    (*host)->frame();
  (*host)->frame();
  EXPECT_EQ(app.world().resource<ExitButton>().clicks, 1);
  EXPECT_TRUE(app.world().resource<UiInputCapture>().pointer_over_area) << "the pointer stays";
}

}  // namespace
}  // namespace engine_window::testing
