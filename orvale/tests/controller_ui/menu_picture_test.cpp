// The menu drawn on lavapipe: the picture of the open window with a few controls.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "controller_ui/diagnostics_overlay.h"
#include "controller_ui/menu_launcher.h"
#include "controller_ui/menu_scope.h"
#include "controller_ui/menu_window.h"
#include "menu_test_ui.h"
#include "renderer/gpu_context.h"
#include "renderer/image.h"
#include "renderer/renderer.h"
#include "support/menu_glyphs.h"

namespace orvale::controller_ui::testing {
namespace {

void sample_page() {
  static bool hint = true;
  static bool info = false;
  static float scale = 1.5f;
  static float opacity = 80.0f;
  static int size = 2;
  static const DropDownEntry<int> sizes[] = {{"1280 x 720", 1}, {"1920 x 1080", 2}};
  label("Scene entity", {.strong = true});
  menu_group([] {
    MenuScope scope = menu_scope("Beach");
    label("💻 Beach");
    menu_switch("Show Recenter Hint", hint);
    menu_switch("Show System Info", info);
    menu_slider("Scale", scale, 0.1f, 50.0f, 1, "x", Accent::Green);
    menu_slider("Opacity", opacity, 0.0f, 100.0f, 0, " %", Accent::Amber);
    drop_down<int>("size", sizes[size - 1].text, sizes, size);
  });
  space(8.0f);
  horizontal_row([](Row& row) {
    for (auto [text, accent] : {std::pair{"Blue", Accent::Blue},
                                {"Green", Accent::Green},
                                {"Red", Accent::Red},
                                {"Purple", Accent::Purple},
                                {"Amber", Accent::Amber},
                                {"Sky", Accent::Sky}}) {
      row.next();
      menu_button(text, ButtonSize::Medium, accent);
    }
  });
}

bool reddish(std::array<std::uint8_t, 4> p) {
  return p[0] > 150 && p[1] < 90 && p[2] < 90;
}

TEST(MenuPicture, TheOpenMenuIsDrawnWithItsIconsInked) {
  auto gpu = renderer::GpuContext::create({.validation = true});
  ASSERT_TRUE(gpu) << gpu.error().message;
  auto made = renderer::Renderer::create(*gpu);
  ASSERT_TRUE(made) << made.error().message;
  std::unique_ptr<renderer::Renderer> renderer = std::move(*made);
  constexpr std::uint32_t width = 1280, height = 720;
  {
    MenuTestUi ui({float(width), float(height)}, renderer.get());
    bool menu_open = true;
    MenuTab selected = MenuTab::Displays;
    data::DiagnosticsOverlayPlacement placement;
    const std::vector<data::DiagnosticsRow> rows{{"fps", "59.8"},
                                                 {"frame_time", "16.7ms"},
                                                 {"process/cpu_usage", "No sample%"},
                                                 {"entity_count", "12"}};
    auto build = [&] {
      draw_diagnostics_overlay("system", "Diagnostics", rows, placement, {});
      draw_menu_launcher({50.0f, 50.0f});
      draw_menu_window(menu_open, selected, build_section_list({}), [](MenuTab) { sample_page(); });
    };
    for (int i = 0; i < 3; ++i)
      ui.frame(build, false);

    // No glyph falls back to the replacement character.
    EXPECT_FALSE(orvale::testing::replacement_character_drawn(ui.fonts()));

    auto target = renderer->create_offscreen_target(width, height);
    ASSERT_TRUE(target) << target.error().message;
    ASSERT_TRUE(renderer->render(**target, {.ui = &ui.ui().context()}));
    auto image = renderer->read_back(**target);
    ASSERT_TRUE(image) << image.error().message;
    const char* folder = std::getenv("TARN_MENU_PNG_DIR");
    const std::filesystem::path png =
        std::filesystem::path(folder != nullptr ? folder : ".") / "menu_picture.png";
    ASSERT_TRUE(renderer::write_png(*image, png));

    const RecordedControl exit = ui.control("🚪 Exit");
    EXPECT_TRUE(
        reddish(image->pixel(std::uint32_t(exit.min.x + 3), std::uint32_t(exit.centre().y))));
    // The gear and the section icons have ink: light pixels inside their rectangles.
    for (const char* path : {"⚙", "💻 Displays", "🚪 Exit"}) {
      const RecordedControl control = ui.control(path);
      int light = 0;
      for (auto y = std::uint32_t(control.min.y); y < std::uint32_t(control.max.y); ++y) {
        for (auto x = std::uint32_t(control.min.x); x < std::uint32_t(control.min.x + 30); ++x) {
          auto p = image->pixel(x, y);
          light += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
      }
      EXPECT_GT(light, 10) << path;
    }
  }
  renderer.reset();
  EXPECT_EQ((*gpu)->validation_errors(), 0u);
}

}  // namespace
}  // namespace orvale::controller_ui::testing
