// The menu as the engine runs it: app_menu in the UI pass over a UI context without a window,
// the settings files in a private storage folder, the pointer set frame by frame.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <imgui_internal.h>

#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_fonts.h"
#include "engine_scene/scene.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/diagonstic_manager/diagonstic_manager_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "settings_files.h"

namespace orvale::controller_ui {
namespace {

using namespace std::chrono_literals;
using AppSettingsFile = persistent_resources::Persistent<persistent_resources::AppSettings>;

class MenuApp : public ::testing::Test {
 protected:
  explicit MenuApp(OrvaleArgs args = {}) {
    app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 16ms, .max_delta = 1s};
    app.insert_resource(std::move(args));
    app.add_plugins(plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::diagonstic_manager::DiagonsticManagerPlugin{},
                    engine_window::UiPlugin{}, ControllerUiPlugin{});
    auto made = renderer::UiContext::create(menu_ui_options({.display_size = {1920.0f, 1080.0f}}));
    if (!made) {
      ADD_FAILURE() << made.error().message;
      return;
    }
    ui = std::move(*made);
    app.world().insert_main_thread_resource(engine_window::PrimaryUiContext{ui.get()});
  }

  // One frame with the pointer at `pointer`, the button down or up.
  void frame(std::optional<ImVec2> pointer = std::nullopt, bool pressed = false) {
    if (pointer) at = *pointer;
    ui->io().MousePos = at;
    ui->io().MouseDown[0] = pressed;
    controls.clear();
    ControlRecording recording(controls);
    app.update();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i)
      frame();
  }
  void click(ImVec2 position) {
    frame(position);
    frame(position, true);
    frame(position);
  }
  const RecordedControl* find(std::string_view path) const {
    for (const RecordedControl& control : controls) {
      if (control.path == path) return &control;
    }
    return nullptr;
  }
  // Clicks the control drawn under `path` in the last frame.
  void click(std::string_view path) {
    const RecordedControl* control = find(path);
    ASSERT_NE(control, nullptr) << path;
    click(control->centre());
  }
  std::vector<std::string> sections() const {
    std::vector<std::string> labels;
    for (const RecordedControl& control : controls) {
      if (control.kind == ControlKind::Selectable) labels.push_back(control.label);
    }
    return labels;
  }
  data::UiState& ui_state() { return app.world().resource_mut<data::UiState>(); }
  persistent_resources::AppSettings& settings() {
    return app.world().resource_mut<AppSettingsFile>().get_mut();
  }
  std::filesystem::path settings_file() const {
    return orvale::testing::storage_under(home.path()) / "app_settings.json";
  }
  std::string settings_text() const {
    std::ifstream in(settings_file());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Changes with every save: each replaces the file.
  ino_t settings_inode() const {
    struct stat status {};
    return ::stat(settings_file().c_str(), &status) == 0 ? status.st_ino : 0;
  }
  std::size_t overlay_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] engine::Entity overlay :
         app.world().query<engine::Entity, engine::With<data::DiagnosticsOverlay>>())
      ++count;
    return count;
  }

  // The settings saves logged since the last call, and the failed ones.
  std::pair<int, int> saves() {
    std::pair<int, int> counted{0, 0};
    for (const logging::testing::LogRecord& record : log.take()) {
      if (record.text.starts_with("saved new app_settings to ")) ++counted.first;
      if (record.text.starts_with("failed to save new app_settings to ")) ++counted.second;
    }
    return counted;
  }

  logging::testing::LogCapture log;
  const platform::testing::TempDir home{"orvale-menu-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  std::unique_ptr<renderer::UiContext> ui;
  std::vector<RecordedControl> controls;
  ImVec2 at{-1.0f, -1.0f};
};

ImGuiWindow* menu_window() {
  return ImGui::FindWindowByName("Orvale Controls###orvale_center_menu");
}

TEST_F(MenuApp, TheGearOpensTheWindowCentredOnDisplays) {
  frame();
  const RecordedControl* gear = find("⚙");
  ASSERT_NE(gear, nullptr);
  EXPECT_EQ(gear->min.x, 50.0f);
  EXPECT_EQ(gear->min.y, 50.0f);
  EXPECT_EQ(menu_window(), nullptr) << "closed at start";
  click(ImVec2{70.0f, 70.0f});
  EXPECT_TRUE(ui_state().menu_open);
  frame();
  ImGuiWindow* window = menu_window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Active);
  EXPECT_EQ(window->Pos.x, 490.0f);
  EXPECT_EQ(window->Pos.y, 200.0f);
  EXPECT_EQ(window->Size.x, 940.0f);
  EXPECT_EQ(sections(),
            (std::vector<std::string>{"💻 Displays", "👓 Glasses", "⌨ Key Bindings", "ℹ Advanced"}));
  EXPECT_EQ(ui_state().menu_tab, static_cast<std::uint8_t>(MenuTab::Displays));
}

TEST_F(MenuApp, ExitWritesTheSuccessExit) {
  ui_state().menu_open = true;
  frame();
  click("🚪 Exit");
  const std::optional<engine::AppExit> exit = app.should_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, engine::AppExit::success().code);
}

TEST_F(MenuApp, TheLastSceneEntityGoneLeavesTheScenePageInThatFrame) {
  const engine::Entity scene =
      app.world().spawn(plugins::setup::SceneComponent{"Beach"}, engine::Transform{});
  ui_state().menu_open = true;
  frame();
  EXPECT_EQ(sections().back(), "Scene");
  click("Scene");
  frame();
  EXPECT_EQ(ui_state().menu_tab, static_cast<std::uint8_t>(MenuTab::Scene));
  EXPECT_NE(find("Beach/Scale"), nullptr);
  app.world().despawn(scene);
  frame();
  EXPECT_EQ(ui_state().menu_tab, static_cast<std::uint8_t>(MenuTab::Displays));
  EXPECT_NE(find("Display Layout & Controls"), nullptr) << "that frame's page";
}

TEST_F(MenuApp, ReopeningKeepsTheSection) {
  ui_state().menu_open = true;
  frame();
  click("ℹ Advanced");
  click(ImVec2{70.0f, 70.0f});
  EXPECT_FALSE(ui_state().menu_open);
  click(ImVec2{70.0f, 70.0f});
  frame();
  EXPECT_NE(find("Advanced Options"), nullptr);
}

TEST_F(MenuApp, DraggingTheGearSavesEachMovedFrameAndOpensNothing) {
  frame();
  frame(ImVec2{70.0f, 70.0f});
  frame(ImVec2{70.0f, 70.0f}, true);
  saves();
  for (int step = 1; step <= 10; ++step) {
    frame(ImVec2{70.0f + 12.0f * step, 70.0f + 8.0f * step}, true);
    EXPECT_EQ(saves(), (std::pair{1, 0})) << "step " << step;
  }
  frame(ImVec2{190.0f, 150.0f});
  EXPECT_EQ(saves(), (std::pair{0, 0})) << "the release moves nothing";
  EXPECT_FALSE(ui_state().menu_open);
  EXPECT_EQ(settings().menu_position, (std::pair{170.0f, 130.0f}));
  EXPECT_NE(settings_text().find("170.0"), std::string::npos) << settings_text();
  EXPECT_NE(settings_text().find("130.0"), std::string::npos);
}

TEST_F(MenuApp, AStoredPositionOffTheWindowIsMovedInsideAndWrittenBack) {
  settings().menu_position = {-5000.0f, 99999.0f};
  frame();
  const RecordedControl* gear = find("⚙");
  ASSERT_NE(gear, nullptr);
  EXPECT_GE(gear->min.x, 0.0f);
  EXPECT_LE(gear->max.y, 1080.0f);
  EXPECT_EQ(settings().menu_position, (std::pair{0.0f, 1040.0f}));
  EXPECT_NE(settings_text().find("1040.0"), std::string::npos) << settings_text();
}

TEST_F(MenuApp, OneRecenterHintClickSavesOnceAndIdleFramesNothing) {
  app.world().resource_mut<data::AppState>().show_recenter_hint = true;
  ui_state().menu_open = true;
  ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Advanced);
  frame();
  frame();
  const ino_t before = settings_inode();
  saves();
  click("Show Recenter Hint");
  EXPECT_EQ(saves(), (std::pair{1, 0}));
  const ino_t after = settings_inode();
  EXPECT_NE(after, before) << "replaced, not written over";
  EXPECT_FALSE(settings().should_show_recenter_hint);
  EXPECT_FALSE(app.world().resource<data::AppState>().show_recenter_hint);
  frames(100);
  EXPECT_EQ(saves(), (std::pair{0, 0})) << "idle frames write nothing";
  EXPECT_EQ(settings_inode(), after);
  click("Show Recenter Hint");
  EXPECT_TRUE(settings().should_show_recenter_hint);
  EXPECT_FALSE(app.world().resource<data::AppState>().show_recenter_hint)
      << "switching on does not show the hint";
  for (const auto& entry : std::filesystem::directory_iterator(settings_file().parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(MenuApp, AFolderInPlaceOfTheFileFailsTheSaveButTheEditActs) {
  ui_state().menu_open = true;
  ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Advanced);
  frame();
  std::filesystem::remove(settings_file());
  std::filesystem::create_directory(settings_file());
  saves();
  click("Show Recenter Hint");
  EXPECT_FALSE(settings().should_show_recenter_hint);
  EXPECT_EQ(saves(), (std::pair{0, 1}));
  EXPECT_TRUE(std::filesystem::is_directory(settings_file()));
}

TEST_F(MenuApp, ShowSystemInfoOnOffOnLeavesOneOverlay) {
  ui_state().menu_open = true;
  ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Advanced);
  frame();
  EXPECT_EQ(overlay_count(), 0u);
  click("Show System Info");
  EXPECT_EQ(overlay_count(), 1u);
  click("Show System Info");
  EXPECT_EQ(overlay_count(), 0u);
  click("Show System Info");
  EXPECT_EQ(overlay_count(), 1u);
  EXPECT_TRUE(settings().show_system_info);
}

TEST_F(MenuApp, TheGlassesSectionWithoutGlasses) {
  ui_state().menu_open = true;
  ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Glasses);
  frame();
  EXPECT_NE(find("No glasses connected"), nullptr);
  EXPECT_NE(
      find("Connect a supported AR glasses device to configure tracking, FOV, and calibration."),
      nullptr);
}

TEST_F(MenuApp, WithoutAUiContextNothingIsDrawnOrWritten) {
  app.world().remove_main_thread_resource<engine_window::PrimaryUiContext>();
  const auto menu = engine::register_system(app.world(), engine::fn<app_menu>);
  const auto ran = engine::run_system(app.world(), menu);
  ASSERT_FALSE(ran.has_value()) << "the missing context is the error";
  EXPECT_NE(ran.error().message.find("PrimaryUiContext"), std::string::npos) << ran.error().message;
}

class MenuAppWithFlags : public MenuApp {
 protected:
  MenuAppWithFlags() : MenuApp(OrvaleArgs{.passthrough_mode = true, .hand_tracking = true}) {}
};

TEST_F(MenuAppWithFlags, PassthroughAndHandTrackingEndTheList) {
  ui_state().menu_open = true;
  frame();
  EXPECT_EQ(sections(), (std::vector<std::string>{"💻 Displays", "👓 Glasses", "⌨ Key Bindings",
                                                  "ℹ Advanced", "Passthrough", "Hand Tracking"}));
}

}  // namespace
}  // namespace orvale::controller_ui
