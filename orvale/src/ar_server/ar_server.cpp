/*
 * Runs the headless server: it picks the plugins for one sub-command, starts the tracking bridge
 * and hands both to an engine app that runs until it ends. Logging is set up first, the check for
 * glasses comes next, and the bridge starts only once that check has passed or a remote source has
 * made it needless. The bridge and the arguments then go into the app as resources before the
 * plugin steps are added.
 */
#include "ar_server/ar_server.h"

#include "ar_bridge/ar_bridge.h"
#include "ar_drivers/discovery.h"
#include "ar_server/server_logging.h"
#include "ar_server_plugins/cli_command_handler.h"
#include "ar_server_plugins/server_glasses_manager.h"
#include "ar_server_plugins/server_monado.h"
#include "ar_server_plugins/server_mouse_handler.h"
#include "ar_server_plugins/server_udp_handler.h"
#include "ar_server_plugins/server_websocket_handler.h"
#include "engine/runner.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "platform/folders.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/shutdown/shutdown_plugin.h"
#include "plugins/ui_connector/ui_connector_plugin.h"

namespace orvale::ar_server {
namespace {

// The reference is bound on the first call and kept, so the first call belongs after
// set_up_server_logging.
spdlog::logger& server_log() {
  static spdlog::logger& log = logging::log_target("orvale::ar_server");
  return log;
}

// The plugin that turns the head pose into the sub-command's output, built from the
// sub-command's data; none for osd-controls.
struct CommandPlugin {
  // An empty optional means that no step is added. std::visit needs an overload for each
  // alternative of the command, so a new sub-command without one here does not compile.
  std::optional<PluginStep> operator()(const server_command::OsdControls&) const { return {}; }
  std::optional<PluginStep> operator()(const server_command::Mouse& mouse) const {
    return plugin_step(
        ar_server_plugins::ServerMouseHandler{.sensitivity = mouse.sensitivity,
                                              .invert = mouse.invert,
                                              .use_hid_driver = mouse.use_hid_driver});
  }
  std::optional<PluginStep> operator()(const server_command::Udp& udp) const {
    return plugin_step(ar_server_plugins::ServerUdpHandler{udp.network_config});
  }
  std::optional<PluginStep> operator()(const server_command::WebSocket& web_socket) const {
    return plugin_step(ar_server_plugins::ServerWebSocketHandler{web_socket.network_config});
  }
  std::optional<PluginStep> operator()(const server_command::Monado& monado) const {
    return plugin_step(ar_server_plugins::ServerMonado{monado.network_config});
  }
};

}  // namespace

// Four steps are fixed and up to two depend on the input: a Mouse command without connect_ui gives
// six, OsdControls with connect_ui gives four.
std::vector<PluginStep> server_plugin_steps(const OrvaleArgs& args, const ServerCommand& command) {
  std::vector<PluginStep> steps;
  steps.push_back(plugin_step(plugins::resource_register::ResourceRegisterPlugin{}));
  steps.push_back(plugin_step(plugins::ui_connector::UiConnectorPlugin{}));
  steps.push_back(plugin_step(ar_server_plugins::ServerGlassesManager{}));
  steps.push_back(plugin_step(plugins::shutdown::ShutdownPlugin{}));
  // The cast hands std::visit the variant that ServerCommand derives from.
  if (auto step = std::visit(CommandPlugin{}, static_cast<const ServerCommand::variant&>(command)))
    steps.push_back(std::move(*step));
  // Commands from standard input, unless the UI host drives the engine.
  if (!args.connect_ui) steps.push_back(plugin_step(ar_server_plugins::CliCommandHandlerPlugin{}));
  return steps;
}

engine::AppExit run_ar_server(const OrvaleArgs& args, const ServerCommand& command,
                              std::optional<ArDeviceType> kind,
                              std::optional<GlassesConfig> config) {
  set_up_server_logging();
  // An absent kind counts as local, so it too needs connected glasses.
  if (kind && std::holds_alternative<ar_driver_utils::device_kind::Remote>(*kind)) {
    server_log().info("Running ArServer: Remote");
  } else if (ar_drivers::list_connected_glasses().empty()) {
    logging::print_line("No glasses connected");
    // Finding no glasses is a normal end: the caller gets a success exit, and neither bridge nor
    // app is made.
    return engine::AppExit::success();
  }
  // config is moved from here and must not be read afterwards.
  ar_bridge::ArBridge bridge = ar_bridge::start_ar_bridge(
      std::move(config), kind, platform::base_storage_directory(), imu_filter_from_args(args));
  server_log().info("Running ArServer: {}", json::debug_text(command));

  engine::App app;
  // The poses go out from the pose relay as they come; the rest (bridge events, commands, the UI
  // link) in the fixed steps: a frame when each falls due, asleep in between.
  app.set_runner(engine::HeadlessRunner{.wake_for_fixed_steps = true});
  // The app takes over the bridge; the local variable is left moved-from.
  app.insert_resource(std::move(bridge));
  app.insert_resource(args);
  add_plugin_steps(app, server_plugin_steps(args, command));
  return app.run();
}

}  // namespace orvale::ar_server
