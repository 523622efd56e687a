// The Key Bindings section drawn offscreen on lavapipe with a hotkey row and a key-binding row in
// edit mode and the help shown: every glyph found, the buttons' icons and the captured text
// inked. The pictures are written to TARN_MENU_PNG_DIR as "key_bindings_page.png" (the top, the
// hotkeys) and "key_bindings_rows.png" (scrolled to the key-binding rows).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_fonts.h"
#include "controller_ui/menu_theme.h"
#include "engine_scene/scene.h"
#include "engine_window/offscreen_runner.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hotkeys/key_bindings_page.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "support/menu_driver.h"
#include "support/menu_glyphs.h"

namespace orvale::testing {
namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

// Pixels inside the rectangle lighter than `floor` in each channel, or, with `yellow`, with
// strong red and green over weak blue.
int inked(const renderer::Image& image, const RecordedControl& control, float width,
          bool yellow = false) {
  int count = 0;
  for (auto y = std::uint32_t(control.min.y); y < std::uint32_t(control.max.y); ++y) {
    for (auto x = std::uint32_t(control.min.x); x < std::uint32_t(control.min.x + width); ++x) {
      const auto p = image.pixel(x, y);
      count += yellow ? (p[0] > 180 && p[1] > 160 && p[2] < 120)
                      : (p[0] > 200 && p[1] > 200 && p[2] > 200);
    }
  }
  return count;
}

// No glyph of the last frame fell back to the replacement character.
void expect_all_glyphs_found() {
  EXPECT_FALSE(orvale::testing::replacement_character_drawn(controller_ui::menu_fonts()));
}

// The last frame, also written to TARN_MENU_PNG_DIR under `name`.
renderer::Image picture(engine_window::OffscreenHost& host, const char* name) {
  auto image = host.read_back();
  EXPECT_TRUE(image) << image.error().message;
  if (!image) return {};
  const char* folder = std::getenv("TARN_MENU_PNG_DIR");
  EXPECT_TRUE(
      renderer::write_png(*image, std::filesystem::path(folder != nullptr ? folder : ".") / name));
  return *image;
}

TEST(KeyBindingsPicture, InEditModeEveryLabelHasItsGlyphsAndTheIconsAreInked) {
  const platform::testing::TempDir home{"orvale-key-bindings-picture"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  const engine_window::OffscreenOptions options{
      .width = kWidth,
      .height = kHeight,
      .gpu = {.validation = true},
      .ui_font_sizes = controller_ui::menu_ui_options().font_sizes};
  engine::Window window;
  window.resolution = {kWidth, kHeight, 1.0f};
  engine::App app;
  app.insert_resource(OrvaleArgs{});
  app.add_plugins(engine::ScenePlugins{window}, engine_window::OffscreenRunnerPlugin{options},
                  plugins::resource_register::ResourceRegisterPlugin{},
                  controller_ui::ControllerUiPlugin{});
  controller_ui::give_menu_display_page(app);
  controller_ui::give_menu_key_bindings_page(app);
  engine::add_material<controller_ui::GpuPanelMaterial>(app);
  app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Transform{});
  auto host = engine_window::OffscreenHost::create(app, options);
  ASSERT_TRUE(host) << host.error().message;
  MenuDriver menu = MenuDriver::over_host(app, **host);
  data::UiState& state = app.world().resource_mut<data::UiState>();
  state.menu_open = true;
  state.menu_tab = static_cast<std::uint8_t>(controller_ui::MenuTab::KeyBindings);
  menu.frames(3);
  menu.click("hotkeys/ℹ Help");
  menu.click("hotkeys/Recenter/🖊 Edit");
  menu.frames(2);
  expect_all_glyphs_found();
  const renderer::Image top = picture(**host, "key_bindings_page.png");
  for (const char* path :
       {"hotkeys/Recenter/🗑 Clear", "hotkeys/Recenter/❌ Cancel", "hotkeys/Recenter/💾 Save",
        "hotkeys/BackToOrvale/🖊 Edit", "hotkeys/ℹ Help", "hotkeys/🔄 Reset to Defaults"})
    EXPECT_GT(inked(top, menu.control(path), 30.0f), 10) << path;
  const RecordedControl& hotkey_keys = menu.control("hotkeys/Recenter/Press keys...");
  EXPECT_GT(inked(top, hotkey_keys, hotkey_keys.max.x - hotkey_keys.min.x, true), 30);
  EXPECT_GT(
      inked(top, menu.control("hotkeys/Supported modifiers: Ctrl, Alt, Shift, Super"), 100.0f), 30);

  menu.scroll_into_view("key_bindings/Forward/🖊 Edit");
  menu.click("key_bindings/Forward/🖊 Edit");
  menu.frames(2);
  expect_all_glyphs_found();
  const renderer::Image rows = picture(**host, "key_bindings_rows.png");
  for (const char* path : {"key_bindings/Forward/💾 Save", "key_bindings/Forward/❌ Cancel",
                           "key_bindings/Forward/🗑 Clear", "key_bindings/Back/🖊 Edit"})
    EXPECT_GT(inked(rows, menu.control(path), 30.0f), 10) << path;
  const RecordedControl& binding_keys = menu.control("key_bindings/Forward/Press keys...");
  EXPECT_GT(inked(rows, binding_keys, binding_keys.max.x - binding_keys.min.x, true), 30);
}

}  // namespace
}  // namespace orvale::testing
