// The menu in a real window on an Xvfb of its own, driven by control paths through XTest: the
// gear's click, a section chosen, a Ctrl+click typed value, the gear dragged.

#include <gtest/gtest.h>

#include "controller_ui/controller_ui_plugin.h"
#include "engine_scene/scene.h"
#include "plugins/diagonstic_manager/diagonstic_manager_plugin.h"
#include "plugins/hotkeys/key_bindings_page.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "support/menu_window_test.h"

namespace orvale::testing {
namespace {

// Drives the menu in a real window through XTest and checks what arrives behind it: the menu's
// open flag, a scene entity's transform and the settings resource. The constructor puts the app
// together and spawns the one scene whose row the test looks for. The test calls open() before it
// uses `menu`, and its steps build on each other, since the section is chosen in the menu that the
// first click opened.
class MenuInAWindow : public MenuWindowTest {
 protected:
  MenuInAWindow() : MenuWindowTest("orvale-menu-window-test") {
    app.insert_resource(OrvaleArgs{});
    app.add_plugins(engine::ScenePlugins{},
                    engine_window::WindowRunnerPlugin{.host = menu_window_options()},
                    plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::diagonstic_manager::DiagonsticManagerPlugin{},
                    controller_ui::ControllerUiPlugin{});
    controller_ui::give_menu_display_page(app);
    controller_ui::give_menu_key_bindings_page(app);
    engine::add_material<controller_ui::GpuPanelMaterial>(app);
    scene = app.world().spawn(data::SceneComponent{"Beach"}, engine::Transform{});
  }

  persistent_resources::AppSettings& settings() {
    return app.world()
        .resource_mut<persistent_resources::Persistent<persistent_resources::AppSettings>>()
        .get_mut();
  }

  engine::Entity scene;
};

TEST_F(MenuInAWindow, ClicksTypingAndADragReachTheMenuByXTest) {
  open();
  menu->click("⚙");
  EXPECT_TRUE(ui_state().menu_open);
  menu->click("Scene");
  ASSERT_NE(menu->find("Beach/Scale"), nullptr);
  menu->type_into("Beach/Scale", "2.5");
  EXPECT_EQ(app.world().get<engine::Transform>(scene)->scale, glm::vec3(2.5f));

  // Closed first, because a drag taken for a click would now open the menu and fail the last
  // check.
  menu->click("⚙");
  EXPECT_FALSE(ui_state().menu_open);
  menu->drag("⚙", {120.0f, 80.0f}, 10);
  // The drag goes by (120, 80) from the gear's place at (50, 50): 50 + 120 = 170 and 50 + 80 =
  // 130.
  EXPECT_EQ(settings().menu_position, (std::pair{170.0f, 130.0f}));
  EXPECT_FALSE(ui_state().menu_open) << "a drag is no click";
}

}  // namespace
}  // namespace orvale::testing
