#pragma once

// The menu on the Glasses section over the glasses manager and a scripted bridge (an ArBridge over
// test channels), one fixed step a frame on the manual clock, the settings in a temporary storage
// folder, the field-of-view trigger's observer in place; the commands queued for the bridge and
// the messages to the UI host are collected with their frame's time.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_fonts.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/glasses_manager/glasses_manager_plugin.h"
#include "plugins/hotkeys/key_bindings_page.h"
#include "plugins/rendering_window_manager/camera_view.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/ui_connector/ui_connector_plugin.h"
#include "scripted_bridge.h"
#include "settings_files.h"
#include "support/menu_driver.h"
#include "test_ui_host.h"

namespace orvale::controller_ui::testing {

using namespace std::chrono_literals;
namespace fc = common_kvo::fusion_command;
namespace fe = common_kvo::fusion_event;
namespace cm = ipc_messages::client_message;
using common_kvo::FusionCommand;
using common_kvo::GlassSettingKind;
using GlassState = plugins::glasses_manager::GlassState;

inline constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

struct Seen {
  std::vector<ipc_messages::ClientMessage> to_ui;
  std::vector<std::pair<double, FusionCommand>> queued;  // with the frame's time
};

inline void note_messages(engine::Res<engine::Time> time,
                          engine::MessageReader<ipc_messages::ClientMessage> to_ui,
                          engine::MessageReader<FusionCommand> commands,
                          engine::ResMut<Seen> seen) {
  for (const auto& message : to_ui.read())
    seen->to_ui.push_back(message);
  for (const auto& command : commands.read())
    seen->queued.emplace_back(time->elapsed_secs_f64(), command);
}

inline common_kvo::RenderingWindow display_1080p(std::uint32_t id) {
  common_kvo::RenderingWindow window;
  window.id = id;
  window.name = fmt::format("DP-{}", id);
  window.width = 1920;
  window.height = 1080;
  return window;
}

class GlassesPageHarness {
 public:
  // With `ui_link` the engine also links to a UI host of the test's own (`host`).
  explicit GlassesPageHarness(renderer::Renderer* renderer = nullptr, bool ui_link = false) {
    // One fixed step a frame.
    app.world().resource_mut<engine::TimeUpdate>() = {
        .manual_step = engine::FixedTime::kDefaultTimestep, .max_delta = 1s};
    app.insert_resource(OrvaleArgs{.connect_ui = ui_link});
    if (ui_link) {
      ::chmod(home.path().c_str(), 0700);
      host.emplace(home.path() / "tarnxr.sock");
      app.add_plugins(plugins::ui_connector::UiConnectorPlugin{});
    }
    app.insert_resource(common_kvo::CliArgs{});
    app.add_plugins(engine::TransformPlugin{}, engine::AssetPlugin{}, engine::InputPlugin{},
                    plugins::resource_register::ResourceRegisterPlugin{}, engine_window::UiPlugin{},
                    ControllerUiPlugin{}, plugins::glasses_manager::GlassesManagerPlugin{});
    give_menu_display_page(app);
    give_menu_key_bindings_page(app);
    engine::add_material<GpuPanelMaterial>(app);
    app.init_resource<plugins::rendering_window_manager::LaidOutFov>()
        .init_resource<Seen>()
        .add_observer(
            engine::fn<plugins::rendering_window_manager::observe_update_camera_fov_trigger>)
        .add_systems(engine::Last, engine::fn<note_messages>);
    camera = app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                               engine::Transform{});
    ui = orvale::testing::install_menu_ui_context(app, renderer);
    if (ui == nullptr) return;
    menu.emplace(orvale::testing::MenuDriver::over_context(app, *ui));
    auto& ui_state = app.world().resource_mut<data::UiState>();
    ui_state.menu_open = true;
    ui_state.menu_tab = static_cast<std::uint8_t>(MenuTab::Glasses);
  }

  // Connected as "test", with brightness 0 to 10 and the film 0 to 5 offered.
  void connect(std::optional<std::uint32_t> brightness_max = 10) {
    send({fe::GlassConnected{"test"}});
    send({fe::SupportedGlassSettings{{{GlassSettingKind::Brightness, brightness_max},
                                      {GlassSettingKind::ElectrochromicFilm, 5}}}});
    frames(2);
    ASSERT_NE(app.world().get_resource<GlassState>(), nullptr);
  }
  void send(std::vector<common_kvo::FusionEvent> events) {
    for (auto& event : events)
      ASSERT_TRUE(bridge.events().try_send(std::move(event)).has_value());
    menu->frame();
  }
  void frames(int count) { menu->frames(count); }
  double now() { return app.world().resource<engine::Time>().elapsed_secs_f64(); }

  common_kvo::GlassStatePersistent& glass_state() {
    return app.world().resource_mut<GlassState>().get_mut();
  }
  data::GlassStateRuntime& runtime() { return app.world().resource_mut<data::GlassStateRuntime>(); }
  std::string state_file() const {
    return orvale::testing::file_text(orvale::testing::storage_under(home.path()) /
                                      "glasses_state_test.json");
  }
  // What reached the bridge since the last call, the connection's own reads aside.
  std::vector<FusionCommand> sent() {
    std::vector<FusionCommand> commands = bridge.sent();
    std::erase_if(commands, [](const FusionCommand& command) {
      return std::holds_alternative<fc::ReadGlassSetting>(command) &&
             std::get<fc::ReadGlassSetting>(command).kind == GlassSettingKind::Brightness;
    });
    return commands;
  }
  // Frames until something reaches the bridge (at most five seconds of the manual clock).
  std::vector<FusionCommand> sent_within_frames() {
    std::vector<FusionCommand> commands;
    for (const double start = now(); commands.empty() && now() - start < 5.0;) {
      menu->frame();
      commands = sent();
    }
    return commands;
  }
  std::vector<ipc_messages::ClientMessage>& to_ui() {
    return app.world().resource_mut<Seen>().to_ui;
  }
  std::vector<std::pair<double, FusionCommand>>& queued() {
    return app.world().resource_mut<Seen>().queued;
  }
  // The page's body scrolled so that the control is in its middle, then the control acted on.
  void reveal(std::string_view path) {
    const RecordedControl& control = menu->control(path);
    for (ImGuiWindow* window : GImGui->Windows) {
      if (std::string_view(window->Name).find("page_body") == std::string_view::npos) continue;
      const float inside = control.centre().y - window->Pos.y;
      if (inside > 20.0f && inside < window->Size.y - 20.0f) return;
      ImGui::SetScrollY(window, window->Scroll.y + inside - window->Size.y / 2.0f);
    }
    frames(2);
  }
  void click(std::string_view path) {
    reveal(path);
    menu->click(path);
  }
  void type_into(std::string_view path, std::string_view text) {
    reveal(path);
    menu->type_into(path, text);
  }

  const platform::testing::TempDir home{"orvale-glasses-page-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  const platform::testing::ScopedEnv runtime_dir{"XDG_RUNTIME_DIR", home.path().string()};
  std::optional<orvale::testing::TestUiHost> host;
  engine::App app;
  orvale::testing::ScriptedBridge bridge{app};
  engine::Entity camera;
  std::unique_ptr<renderer::UiContext> ui;
  std::optional<orvale::testing::MenuDriver> menu;
};

}  // namespace orvale::controller_ui::testing
