// The Displays section drawn offscreen on lavapipe: its picture with every section open (each
// text has its glyphs), and a corner radius typed there rounding the panel on screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_fonts.h"
#include "data/curved_panel_mesh.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/offscreen_runner.h"
#include "engine_window/render_status.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"
#include "plugins/hotkeys/key_bindings_page.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "support/menu_driver.h"
#include "support/menu_glyphs.h"

namespace orvale::controller_ui {
namespace {

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 720;
// A 16:9 panel in world units.
constexpr glm::vec2 kPanelSize{2.0f, 1.125f};

// Pixels drawn (any alpha) in the square of side 2 × `half` about `at`.
int drawn_near(const renderer::Image& image, glm::vec2 at, int half) {
  // Visits 2 * `half` + 1 pixels each way, so `half` 1 covers 9 pixels and 3 covers 49. `at` must
  // lie at least `half` pixels inside the image, because the coordinates are cast to unsigned.
  int drawn = 0;
  for (int y = int(at.y) - half; y <= int(at.y) + half; ++y) {
    for (int x = int(at.x) - half; x <= int(at.x) + half; ++x)
      drawn += image.pixel(std::uint32_t(x), std::uint32_t(y))[3] > 0 ? 1 : 0;
  }
  return drawn;
}

// An app with one camera and one panel, spawned directly without a UI host. The tests compare the
// picture read back with the places where the panel's corners should appear.
class DisplayPagePicture : public ::testing::Test {
 protected:
  DisplayPagePicture() {
    engine::Window window;
    window.resolution = {kWidth, kHeight, 1.0f};
    app.insert_resource(OrvaleArgs{});
    app.add_plugins(engine::ScenePlugins{window}, engine_window::OffscreenRunnerPlugin{options},
                    plugins::gpu_panel_material::GpuPanelMaterialPlugin{},
                    plugins::resource_register::ResourceRegisterPlugin{}, ControllerUiPlugin{});
    give_menu_display_page(app);
    give_menu_key_bindings_page(app);
    // With a fully transparent background, a pixel with any alpha was drawn by something;
    // `drawn_near` relies on this.
    app.insert_resource(engine::ClearColor{engine::Color::linear_rgba(0, 0, 0, 0)});
    camera =
        app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                          engine::Transform::from_xyz(0, 0, 5).looking_at({0, 0, 0}, {0, 1, 0}));
    data::VideoRendererInfo info;
    info.rendering_window = {.id = 1, .name = "DP-1", .friendly_name = "Dell U2720Q"};
    info.panel_size = kPanelSize;
    // The mesh is built with 0 as its last argument, and `corners_inset` treats the panel as lying
    // flat in its own z = 0 plane.
    info.mesh = app.world().resource_mut<engine::Assets<engine::Mesh>>().add(
        data::build_curved_panel_mesh(kPanelSize.x, kPanelSize.y, 0.0f));
    // Turned to face the camera, right of the menu window.
    place = engine::Transform::from_xyz(2.6f, 0.0f, 0.0f);
    // GLM takes w first, so this is a half turn about the x axis. It also swaps the panel's top
    // and bottom, which does no harm as all four corners get the same check.
    place.rotation = glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
    const auto material = app.world().resource_mut<engine::Assets<GpuPanelMaterial>>().add(
        plugins::gpu_panel_material::panel_material(kPanelSize, std::nullopt, {}));
    panel = app.world().spawn(engine::Mesh3d{info.mesh},
                              engine::MeshMaterial3d<GpuPanelMaterial>{material}, place,
                              data::GpuVideoRenderer{}, info);
  }

  // Where the panel's corners land on screen, each moved 4 % of the panel's height inward.
  std::array<glm::vec2, 4> corners_inset() {
    // 4 % of 1.125 is 0.045. A corner of radius r is cut back by about 0.29 r on each axis along
    // its diagonal: 0.004 for 0.015 and 0.073 for 0.25. The sample points lie between the two, so
    // the small radius leaves them drawn and the large one clears them.
    const glm::vec2 half = kPanelSize / 2.0f - glm::vec2(0.04f * kPanelSize.y);
    std::array<glm::vec2, 4> seen;
    const std::array<glm::vec2, 4> local = {glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y),
                                            glm::vec2(half.x, half.y), glm::vec2(-half.x, half.y)};
    for (std::size_t i = 0; i < 4; ++i) {
      const auto at = engine::world_to_viewport(
          *app.world().get<engine::Camera>(camera), *app.world().get<engine::Projection>(camera),
          *app.world().get<engine::GlobalTransform>(camera),
          glm::vec3(place.compute_matrix() * glm::vec4(local[i], 0.0f, 1.0f)));
      EXPECT_TRUE(at.has_value());
      seen[i] = at.value_or(glm::vec2(0.0f));
    }
    return seen;
  }
  data::UiState& state() { return app.world().resource_mut<data::UiState>(); }

  // Members are built in this order: the folder and the variable pointing to it must exist before
  // `app`, and `options` before the constructor hands it to the runner plugin.
  const platform::testing::TempDir home{"orvale-display-picture"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  const engine_window::OffscreenOptions options{.width = kWidth,
                                                .height = kHeight,
                                                .gpu = {.validation = true},
                                                .ui_font_sizes = menu_ui_options().font_sizes};
  engine::App app;
  engine::Entity camera;
  engine::Entity panel;
  engine::Transform place;
};

TEST_F(DisplayPagePicture, EveryTextHasItsGlyphsAndATypedRadiusClearsThePanelsCorners) {
  {
    auto host = engine_window::OffscreenHost::create(app, options);
    ASSERT_TRUE(host) << host.error().message;
    orvale::testing::MenuDriver menu = orvale::testing::MenuDriver::over_host(app, **host);
    menu.frames(2);  // past the start-up checks
    auto image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;
    // Checked with the menu still closed and the default radius, so the cleared corners later must
    // come from the typed value.
    for (glm::vec2 corner : corners_inset())
      EXPECT_GT(drawn_near(*image, corner, 1), 0) << "0.015 leaves the corner drawn";

    state().menu_open = true;
    state().menu_tab = static_cast<std::uint8_t>(MenuTab::Displays);
    menu.frame();
    // The sections are nested, so they are opened from the outside in; the controls inside the
    // panel's section have the panel entity's text as their path prefix.
    menu.click("💻 Manage Displays");
    const std::string section = engine::to_string(panel);
    menu.click(section + "/Dell U2720Q (1)");
    menu.click(section + "/Position & Rotation");
    menu.type_into("Corner Radius (all displays)", "0.25");
    // The field shows three decimals, so a typed 0.25 reads back as 0.250.
    EXPECT_EQ(menu.control("Corner Radius (all displays)").shown, "0.250");
    // Makes sure the innermost section is open, so its texts take part in the glyph check and the
    // picture.
    ASSERT_NE(menu.find(section + "/Rotation/W"), nullptr);

    const auto* ui = app.world().get_main_thread_resource_mut<engine_window::PrimaryUiContext>();
    ASSERT_TRUE(ui != nullptr && ui->context != nullptr);
    const UiFonts fonts = *UiFonts::of(*ui->context);
    orvale::testing::expect_every_glyph(fonts, menu.controls());
    image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;
    // Without the variable the picture goes to the current directory.
    const char* folder = std::getenv("TARN_MENU_PNG_DIR");
    ASSERT_TRUE(renderer::write_png(
        *image, std::filesystem::path(folder != nullptr ? folder : ".") / "display_page.png"));

    // The menu must be gone before the corners are read again, since its own pixels would count as
    // drawn.
    state().menu_open = false;
    menu.frames(2);
    image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;
    const std::array<glm::vec2, 4> corners = corners_inset();
    for (glm::vec2 corner : corners)
      EXPECT_EQ(drawn_near(*image, corner, 1), 0) << "0.25 clears the corner";
    // Empty corners alone would also fit a panel that vanished, so the middle between two opposite
    // corners must still be drawn.
    EXPECT_GT(drawn_near(*image, (corners[0] + corners[2]) / 2.0f, 3), 0) << "the panel is drawn";
  }
  // Read after the block above has destroyed the host, so validation errors raised while it shuts
  // down count too.
  EXPECT_EQ(app.world().resource<engine_window::RenderStatus>().validation_errors, 0u);
}

}  // namespace
}  // namespace orvale::controller_ui
