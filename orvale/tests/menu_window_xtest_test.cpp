// The menu in a real window on an Xvfb of its own, driven by control paths through XTest: the
// gear's click, a section chosen, a Ctrl+click typed value, the gear dragged.

#include <gtest/gtest.h>

#include <optional>

#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_fonts.h"
#include "desktop_testing/private_x_server.h"
#include "engine_scene/scene.h"
#include "engine_window/window_runner.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/diagonstic_manager/diagonstic_manager_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "support/menu_driver.h"

namespace orvale::testing {
namespace {

class MenuInAWindow : public ::testing::Test {
 protected:
  MenuInAWindow() {
    app.insert_resource(OrvaleArgs{});
    app.add_plugins(engine::ScenePlugins{},
                    engine_window::WindowRunnerPlugin{.host = menu_window_options()},
                    plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::diagonstic_manager::DiagonsticManagerPlugin{},
                    controller_ui::ControllerUiPlugin{});
    engine::add_material<controller_ui::GpuPanelMaterial>(app);
    scene = app.world().spawn(plugins::setup::SceneComponent{"Beach"}, engine::Transform{});
  }

  // Frames until the gear is drawn (the window is open and its UI runs).
  void open() {
    auto made = engine_window::WindowHost::create(app, menu_window_options());
    ASSERT_TRUE(made) << made.error().message;
    host = std::move(*made);
    menu.emplace(MenuDriver::over_window(app, *host, server.display()));
    ASSERT_TRUE(menu->frames_until_drawn("⚙"));
    menu->frames(5);
  }
  data::UiState& ui_state() { return app.world().resource_mut<data::UiState>(); }
  persistent_resources::AppSettings& settings() {
    return app.world()
        .resource_mut<persistent_resources::Persistent<persistent_resources::AppSettings>>()
        .get_mut();
  }

  desktop::testing::PrivateXServer server{"1920x1080x24"};
  platform::testing::ScopedEnv display{"DISPLAY", server.display()};
  const platform::testing::TempDir home{"orvale-menu-window-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  engine::Entity scene;
  std::unique_ptr<engine_window::WindowHost> host;
  std::optional<MenuDriver> menu;
};

TEST_F(MenuInAWindow, ClicksTypingAndADragReachTheMenuByXTest) {
  open();
  menu->click("⚙");
  EXPECT_TRUE(ui_state().menu_open);
  menu->click("Scene");
  ASSERT_NE(menu->find("Beach/Scale"), nullptr);
  menu->type_into("Beach/Scale", "2.5");
  EXPECT_EQ(app.world().get<engine::Transform>(scene)->scale, glm::vec3(2.5f));

  menu->click("⚙");
  EXPECT_FALSE(ui_state().menu_open);
  menu->drag("⚙", {120.0f, 80.0f}, 10);
  EXPECT_EQ(settings().menu_position, (std::pair{170.0f, 130.0f}));
  EXPECT_FALSE(ui_state().menu_open) << "a drag is no click";
}

}  // namespace
}  // namespace orvale::testing
