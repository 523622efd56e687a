#pragma once

// The running menu on its Displays section, over a UI context without a window: the UI host is
// a Python server on the UI socket, the settings files live in a private storage folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller_ui/controller_ui_plugin.h"
#include "engine_scene/scene.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hotkeys/key_bindings_page.h"
#include "plugins/popup/popup_plugin.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/ui_connector/ui_connector_plugin.h"
#include "settings_files.h"
#include "support/menu_driver.h"

namespace orvale::controller_ui::testing {

class DisplayPageApp : public ::testing::Test {
 protected:
  DisplayPageApp() {
    using namespace std::chrono_literals;
    ::chmod(home.path().c_str(), 0700);
    app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 100ms, .max_delta = 1s};
    app.insert_resource(OrvaleArgs{.connect_ui = true});
    app.add_plugins(engine::AssetPlugin{}, engine::InputPlugin{},
                    plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::popup::PopupPlugin{}, plugins::ui_connector::UiConnectorPlugin{},
                    engine_window::UiPlugin{}, ControllerUiPlugin{});
    give_menu_display_page(app);
    give_menu_key_bindings_page(app);
    engine::add_material<GpuPanelMaterial>(app);
    ui = orvale::testing::install_menu_ui_context(app);
    if (ui == nullptr) return;
    menu.emplace(orvale::testing::MenuDriver::over_context(app, *ui));
    state().menu_open = true;
    state().menu_tab = static_cast<std::uint8_t>(MenuTab::Displays);
    EXPECT_TRUE(listening) << host.standard_error();
    menu->frame();
  }

  data::UiState& state() { return app.world().resource_mut<data::UiState>(); }
  // Clicks the control under `path` and returns what was printed meanwhile.
  std::string click(std::string_view path) {
    EXPECT_NE(menu->find(path), nullptr) << path;
    ::testing::internal::CaptureStdout();
    menu->click(path);
    return ::testing::internal::GetCapturedStdout();
  }
  // The next `count` lines the engine sent, once the messages of the last frame have left; an
  // empty line for each that never came. The first call runs the frames until the engine's first
  // connection (after 2 s of frame time) and waits for the host to have taken it.
  std::vector<std::string> next_lines(int count) {
    if (!connected) {
      menu->frames(25);
      connected = host.read_line() == "connected " + socket_path.string();
      EXPECT_TRUE(connected) << host.standard_error();
    }
    menu->frames(2);
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) {
      std::string line = host.read_line();
      lines.push_back(line.starts_with("got ") ? line.substr(4) : std::string{});
    }
    return lines;
  }

  const platform::testing::TempDir home{"orvale-display-page"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  const platform::testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.path().string()};
  const std::filesystem::path socket_path = home.path() / "tarnxr.sock";
  platform::testing::ChildProcess host{"/usr/bin/python3",
                                       {UI_HOST_SCRIPT, "lines", socket_path.string()}};
  const bool listening = host.read_line() == "listening " + socket_path.string();
  bool connected = false;
  engine::App app;
  std::unique_ptr<renderer::UiContext> ui;
  std::optional<orvale::testing::MenuDriver> menu;
};

}  // namespace orvale::controller_ui::testing
