// The order in which the two applications add their plugins, and how a plugin not built yet is
// reported.

#include <gtest/gtest.h>

#include "ar_server/ar_server.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "logging_testing/log_capture.h"
#include "orvale/orvale_app.h"
#include "plugins/shutdown/shutdown_plugin.h"

namespace orvale {
namespace {

using Names = std::vector<std::string>;

const Names kCommonPlugins = {
    "MeshPickingPlugin",     "ResourceRegisterPlugin", "DiagonsticManagerPlugin",
    "SetupPlugin",           "UiConnectorPlugin",      "RenderingWindowManagerPlugin",
    "InputControllerPlugin", "GlassesManagerPlugin",   "RecenterPlugin",
    "PopupPlugin",           "GpuPanelMaterialPlugin", "GpuCapturePlugin",
    "HotkeyPlugin"};

Names with(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

TEST(WindowedPluginOrder, FollowsTheDeviceKindAndTheOptions) {
  OrvaleArgs plain;
  EXPECT_EQ(step_names(orvale_plugin_steps(plain, false)),
            with(kCommonPlugins, {"ControllerUiPlugin", "ShutdownPlugin"}));
  EXPECT_EQ(step_names(orvale_plugin_steps(plain, true)),
            with(kCommonPlugins, {"OpenXrControllerPlugin", "ShutdownPlugin"}));

  OrvaleArgs everything;
  everything.show_debug_grid = true;
  everything.passthrough_mode = true;
  everything.hand_tracking = true;
  EXPECT_EQ(step_names(orvale_plugin_steps(everything, false)),
            with(kCommonPlugins,
                 {"ControllerUiPlugin", "InfiniteGridPlugin", "PassthroughPlugin",
                  "PassthroughHandTrackingPlugin", "HandGesturePlugin", "ShutdownPlugin"}));

  OrvaleArgs hand_tracking_only;
  hand_tracking_only.hand_tracking = true;
  EXPECT_EQ(step_names(orvale_plugin_steps(hand_tracking_only, false)),
            with(kCommonPlugins,
                 {"ControllerUiPlugin", "PassthroughPlugin", "PassthroughHandTrackingPlugin",
                  "HandGesturePlugin", "ShutdownPlugin"}));

  // Picking comes with the scene plugins, so it is not reported as missing.
  EXPECT_TRUE(orvale_plugin_steps(plain, false).front().add);

  const Names xr = step_names(xr_plugin_steps());
  ASSERT_EQ(xr.size(), 14u);
  EXPECT_EQ(xr.front(), "XrSessionPlugin");
  EXPECT_EQ(xr[1], "OxrInitPlugin");
  EXPECT_EQ(xr[6], "XrCameraPlugin");
  EXPECT_EQ(xr[12], "OxrSpacePatchingPlugin");
  EXPECT_EQ(xr.back(), "OxrSessionConfig");
}

TEST(ServerPluginOrder, SubCommandPluginThenStandardInputUnlessConnected) {
  namespace command = server_command;
  const Names common = {"ResourceRegisterPlugin", "UiConnectorPlugin", "ServerGlassesManager",
                        "ShutdownPlugin"};
  OrvaleArgs args;
  EXPECT_EQ(step_names(ar_server::server_plugin_steps(args, command::OsdControls{})),
            with(common, {"CliCommandHandlerPlugin"}));
  EXPECT_EQ(step_names(ar_server::server_plugin_steps(args, command::Udp{})),
            with(common, {"ServerUdpHandler", "CliCommandHandlerPlugin"}));
  EXPECT_EQ(step_names(ar_server::server_plugin_steps(args, command::Mouse{})),
            with(common, {"ServerMouseHandler", "CliCommandHandlerPlugin"}));
  EXPECT_EQ(step_names(ar_server::server_plugin_steps(args, command::WebSocket{})),
            with(common, {"ServerWebSocketHandler", "CliCommandHandlerPlugin"}));
  args.connect_ui = true;
  EXPECT_EQ(step_names(ar_server::server_plugin_steps(args, command::Monado{})),
            with(common, {"ServerMonado"}));
}

TEST(PluginSteps, BuiltPluginsAreAddedAndTheOthersLogged) {
  logging::testing::LogCapture logs;
  engine::App app;
  std::vector<PluginStep> steps;
  steps.push_back(not_built_yet("PopupPlugin"));
  steps.push_back(plugin_step(plugins::shutdown::ShutdownPlugin{}));
  add_plugin_steps(app, std::move(steps));
  EXPECT_TRUE(app.is_plugin_added<plugins::shutdown::ShutdownPlugin>());
  EXPECT_EQ(logs.texts("orvale::orvale"),
            Names{"PopupPlugin is not part of this build yet; skipped"});
}

}  // namespace
}  // namespace orvale
