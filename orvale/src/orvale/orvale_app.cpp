/*
 * Assembles the windowed application and runs it. build_orvale_app sets the log levels, then
 * add_orvale_app settles the device kind, inserts the shared resources and adds the plugins in
 * three groups: the scene and window runner, the OpenXR steps if that kind was chosen, and the
 * engine's own steps. The OpenXR decision is made once and handed down, since it changes frame
 * pacing, the head tracking bridge and the plugin list. Resources go in before plugins, and the
 * window options depend on that order.
 */
#include "orvale/orvale_app.h"

#include <spdlog/cfg/helpers.h>

#include "ar_bridge/ar_bridge.h"
#include "ar_server/server_logging.h"
#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_fonts.h"
#include "data/desktop.h"
#include "engine_scene/scene.h"
#include "engine_window/window_runner.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "orvale/graphics_settings.h"
#include "platform/folders.h"
#include "plugins/debug_grid/debug_grid.h"
#include "plugins/diagonstic_manager/diagonstic_manager_plugin.h"
#include "plugins/glasses_manager/glasses_manager_plugin.h"
#include "plugins/gpu_capture/gpu_capture_plugin.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"
#include "plugins/hand_gesture/hand_gesture_plugin.h"
#include "plugins/hand_tracking/passthrough_hand_tracking_plugin.h"
#include "plugins/hotkeys/hotkey_plugin.h"
#include "plugins/immersive_assets/immersive_assets_plugin.h"
#include "plugins/input_controller/input_controller_plugin.h"
#include "plugins/openxr_controller/openxr_controller_plugin.h"
#include "plugins/panel_pointer/panel_pointer.h"
#include "plugins/passthrough/passthrough_plugin.h"
#include "plugins/popup/popup_plugin.h"
#include "plugins/recenter/recenter_plugin.h"
#include "plugins/rendering_window_manager/rendering_window_manager_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/setup/desktop_monitors.h"
#include "plugins/setup/setup_plugin.h"
#include "plugins/shutdown/shutdown_plugin.h"
#include "plugins/ui_connector/ui_connector_plugin.h"

namespace orvale {

// Leaves the kind empty when neither source names one; the callers then go on as for a device
// other than OpenXR.
std::optional<ArDeviceType> settle_device_kind(std::optional<ArDeviceType> from_command_line,
                                               common_kvo::CliArgs& cli) {
  std::optional<ArDeviceType> kind = from_command_line ? from_command_line : cli.ar_device;
  if (!cli.ar_device) cli.ar_device = kind;
  return kind;
}

// An empty kind counts as not OpenXR, so the application then paces its own frames and gets the
// controller UI.
bool is_openxr(const std::optional<ArDeviceType>& kind) {
  return kind && std::holds_alternative<ar_driver_utils::device_kind::OpenXR>(*kind);
}

// Collects the steps without touching an application; each step's function receives the app when
// it is run. The order in the list is the order of adding, so a new plugin's place matters.
std::vector<PluginStep> orvale_plugin_steps(const OrvaleArgs& args, bool openxr,
                                            const common_kvo::CliArgs& cli) {
  std::vector<PluginStep> steps;
  // Mesh picking is one of the scene plugins, added with them before these steps.
  steps.push_back({"MeshPickingPlugin", [](engine::App&) {}});
  steps.push_back(plugin_step(plugins::resource_register::ResourceRegisterPlugin{}));
  steps.push_back(plugin_step(plugins::diagonstic_manager::DiagonsticManagerPlugin{}));
  steps.push_back({"SetupPlugin", [](engine::App& app) {
                     app.add_plugins(plugins::setup::DesktopMonitorsPlugin{},
                                     plugins::setup::SetupPlugin{});
                   }});
  steps.push_back(plugin_step(plugins::immersive_assets::ImmersiveAssetsPlugin{}));
  steps.push_back(plugin_step(plugins::ui_connector::UiConnectorPlugin{}));
  // The record is captured by value because the steps outlive this call. With the default
  // argument, cli is a temporary that is gone once the caller's full expression ends, and a
  // reference to it would dangle.
  steps.push_back({"RenderingWindowManagerPlugin", [cli](engine::App& app) {
                     app.add_plugins(
                         plugins::rendering_window_manager::RenderingWindowManagerPlugin{cli},
                         plugins::panel_pointer::PanelPointerPlugin{});
                   }});
  steps.push_back(plugin_step(plugins::input_controller::InputControllerPlugin{}));
  steps.push_back(plugin_step(plugins::glasses_manager::GlassesManagerPlugin{}));
  steps.push_back(plugin_step(plugins::recenter::RecenterPlugin{}));
  steps.push_back(plugin_step(plugins::popup::PopupPlugin{}));
  steps.push_back(plugin_step(plugins::gpu_panel_material::GpuPanelMaterialPlugin{}));
  steps.push_back(plugin_step(plugins::gpu_capture::GpuCapturePlugin{}));
  steps.push_back(plugin_step(plugins::hotkeys::HotkeyPlugin{}));
  if (openxr) {
    steps.push_back(plugin_step(plugins::openxr_controller::OpenXrControllerPlugin{}));
  } else {
    steps.push_back(plugin_step(controller_ui::ControllerUiPlugin{}));
  }
  if (args.show_debug_grid) {
    // The runners draw the grid entity that show_infinite_grid spawns.
    steps.push_back({"InfiniteGridPlugin", [](engine::App& app) {
                       app.add_systems(engine::Startup,
                                       engine::fn<plugins::debug_grid::show_infinite_grid>);
                     }});
  }
  // Hand tracking brings passthrough with it: "--hand-tracking" alone adds PassthroughPlugin, and
  // both switches together still add it once, ahead of the hand plugins.
  if (args.passthrough_mode || args.hand_tracking) {
    steps.push_back(plugin_step(plugins::passthrough::PassthroughPlugin{}));
  }
  if (args.hand_tracking) {
    steps.push_back(plugin_step(plugins::hand_tracking::PassthroughHandTrackingPlugin{}));
    steps.push_back(plugin_step(plugins::hand_gesture::HandGesturePlugin{}));
  }
  steps.push_back(plugin_step(plugins::shutdown::ShutdownPlugin{}));
  return steps;
}

// Looks for the Desktop resource at the moment of the call, so it must run after add_orvale_app
// has tried to insert one. Called earlier, it would ask for the window host's own monitor listing
// even where a desktop can be reached.
engine_window::WindowHostOptions orvale_window_host_options(engine::App& app, bool openxr) {
  return {.gpu = {.application_name = "orvale", .engine_name = "tarn"},
          .vsync = !openxr,
          .pace_frames = !openxr,
          .ui_font_sizes = controller_ui::menu_ui_options().font_sizes,
          .list_monitors = app.world().get_resource<data::Desktop>() == nullptr,
          .draw_on_demand = !openxr};
}

// The graphics settings decide nothing here but the warning. Dx12 is also what they hold when
// "--use-vulkan true" is absent, so a plain start logs it too.
void add_default_plugins(engine::App& app, const GraphicsSettings& graphics, bool openxr) {
  if (graphics.backends == Backends::Dx12) {
    logging::log_target("orvale::orvale")
        .warn("Direct3D 12 is not available on this system; rendering with Vulkan");
  }
  // No window of the scene plugins' own and no exit when windows close: the set-up opens the
  // engine's window, and its close request ends the application. The monitors are the
  // desktop's listing (DesktopMonitorsPlugin), GLFW's only without a desktop. Without OpenXR a
  // frame is drawn only when something changed.
  app.add_plugins(
      engine::ScenePlugins{.primary_window = std::nullopt},
      engine_window::WindowRunnerPlugin{.host = orvale_window_host_options(app, openxr),
                                        .exit_condition = engine_window::ExitCondition::dont_exit,
                                        .close_when_requested = false});
}

void add_orvale_app(engine::App& app, const OrvaleArgs& args, std::optional<ArDeviceType> kind,
                    std::optional<GlassesConfig> config) {
  // If the JSON yields no record, a default one takes its place and the start goes on.
  common_kvo::CliArgs cli =
      common_kvo::parse_cli_args_json(args.json).value_or(common_kvo::CliArgs{});
  // This has to come before the OpenXR test and before cli is inserted as a resource, because it
  // may write the chosen kind into cli.
  kind = settle_device_kind(std::move(kind), cli);
  const bool openxr = is_openxr(kind);

  const GraphicsSettings graphics = graphics_settings_from_args(args);
  for (const std::string& line : graphics_settings_lines(graphics))
    logging::print_line(line);

  // Both cases get an idle bridge, and config goes unused. Otherwise the bridge takes over config,
  // while kind is passed as it stands.
  if (openxr || cli.use_native_3dof) {
    app.insert_resource(ar_bridge::idle_ar_bridge());
  } else {
    app.insert_resource(ar_bridge::start_ar_bridge(
        std::move(config), kind, platform::base_storage_directory(), imu_filter_from_args(args)));
  }
  app.insert_resource(cli);
  app.insert_resource(args);
  // A desktop that cannot be opened does not stop the start: the error is logged, the Desktop
  // resource stays absent, and add_default_plugins below then makes the window host list the
  // monitors.
  if (auto desktop = data::open_desktop()) {
    app.insert_resource(std::move(*desktop));
  } else {
    logging::log_target("orvale::orvale")
        .error("The desktop cannot be reached: {}", desktop.error());
  }
  add_default_plugins(app, graphics, openxr);
  if (openxr) add_plugin_steps(app, xr_plugin_steps());
  // Transparent black: what no panel covers stays dark and see-through in the glasses.
  app.insert_resource(engine::ClearColor{engine::Color::linear_rgba(0.0f, 0.0f, 0.0f, 0.0f)});
  add_plugin_steps(app, orvale_plugin_steps(args, openxr, cli));
}

// The filter is loaded before the application exists, so messages logged while resources and
// plugins are being added already obey it. Without a filter the levels stay as they were. The
// returned exit carries the code that engine_main hands back as the process's own.
engine::AppExit build_orvale_app(const OrvaleArgs& args, std::optional<ArDeviceType> kind,
                                 std::optional<GlassesConfig> config) {
  // A log filter such as "info,orvale::gpu_capture=trace", taken as the server mode takes it.
  if (const auto filter = ar_server::log_filter_from_environment())
    spdlog::cfg::helpers::load_levels(*filter);
  engine::App app;
  add_orvale_app(app, args, std::move(kind), std::move(config));
  return app.run();
}

}  // namespace orvale
