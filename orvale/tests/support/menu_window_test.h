#pragma once

// The fixture of a menu in a real window on an Xvfb of its own, its settings files in a private
// storage folder: the test adds its plugins (the window runner's with `menu_window_options`),
// then `open` makes the window and a driver over it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "data/ui_state.h"
#include "desktop_testing/private_x_server.h"
#include "engine_window/window_runner.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "support/menu_driver.h"

namespace orvale::testing {

class MenuWindowTest : public ::testing::Test {
 protected:
  explicit MenuWindowTest(const std::string& home_name) : home(home_name) {}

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

  desktop::testing::PrivateXServer server{"1920x1080x24"};
  platform::testing::ScopedEnv display{"DISPLAY", server.display()};
  const platform::testing::TempDir home;
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  std::unique_ptr<engine_window::WindowHost> host;
  std::optional<MenuDriver> menu;
};

}  // namespace orvale::testing
