// The order in which the two applications add their plugins.

#include <gtest/gtest.h>

#include <algorithm>

#include "ar_server/ar_server.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "orvale/orvale_app.h"

namespace orvale {
namespace {

using Names = std::vector<std::string>;

// Both device kinds and each mix of options tested below begin with these fourteen names in this
// order. The lists are compared as whole vectors, so a moved, added or missing step fails, and so
// does a name that differs by one letter.
const Names kCommonPlugins = {"MeshPickingPlugin",
                              "ResourceRegisterPlugin",
                              "DiagonsticManagerPlugin",
                              "SetupPlugin",
                              "ImmersiveAssetsPlugin",
                              "UiConnectorPlugin",
                              "RenderingWindowManagerPlugin",
                              "InputControllerPlugin",
                              "GlassesManagerPlugin",
                              "RecenterPlugin",
                              "PopupPlugin",
                              "GpuPanelMaterialPlugin",
                              "GpuCapturePlugin",
                              "HotkeyPlugin"};

// Takes the first list by value and appends to that copy, so the shared constant stays as it is
// from one expectation to the next.
Names with(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

TEST(WindowedPluginOrder, FollowsTheDeviceKindAndTheOptions) {
  OrvaleArgs plain;
  EXPECT_EQ(step_names(orvale_plugin_steps(plain, false)),
            with(kCommonPlugins, {"ControllerUiPlugin", "ShutdownPlugin"}));
  // The flag swaps a single step: OpenXrControllerPlugin takes the slot of ControllerUiPlugin,
  // straight after the common plugins.
  EXPECT_EQ(step_names(orvale_plugin_steps(plain, true)),
            with(kCommonPlugins, {"OpenXrControllerPlugin", "ShutdownPlugin"}));

  // With all three options on, the grid comes before the passthrough plugins, and ShutdownPlugin
  // still closes the list.
  OrvaleArgs everything;
  everything.show_debug_grid = true;
  everything.passthrough_mode = true;
  everything.hand_tracking = true;
  EXPECT_EQ(step_names(orvale_plugin_steps(everything, false)),
            with(kCommonPlugins,
                 {"ControllerUiPlugin", "InfiniteGridPlugin", "PassthroughPlugin",
                  "PassthroughHandTrackingPlugin", "HandGesturePlugin", "ShutdownPlugin"}));

  // Hand tracking brings PassthroughPlugin with it even though passthrough_mode was not set; the
  // grid, which has its own option, stays out.
  OrvaleArgs hand_tracking_only;
  hand_tracking_only.hand_tracking = true;
  EXPECT_EQ(step_names(orvale_plugin_steps(hand_tracking_only, false)),
            with(kCommonPlugins,
                 {"ControllerUiPlugin", "PassthroughPlugin", "PassthroughHandTrackingPlugin",
                  "HandGesturePlugin", "ShutdownPlugin"}));

  const Names xr = step_names(xr_plugin_steps());
  // An assertion rather than an expectation, because the indexing below would read past the end of
  // a shorter list.
  ASSERT_EQ(xr.size(), 14u);
  EXPECT_EQ(xr.front(), "XrSessionPlugin");
  EXPECT_EQ(xr[1], "OxrInitPlugin");
  EXPECT_EQ(xr[6], "XrCameraPlugin");
  EXPECT_EQ(xr[12], "OxrSpacePatchingPlugin");
  EXPECT_EQ(xr.back(), "OxrSessionConfig");
}

TEST(DebugGrid, TheOptionGivesOneGridEntityWithTheEnginesSettings) {
  OrvaleArgs args;
  args.show_debug_grid = true;
  std::vector<PluginStep> steps = orvale_plugin_steps(args, false);
  // Searches by the name member and gives an iterator into steps, so the vector has to stay alive
  // and unchanged until the step has been run.
  auto grid_step = std::ranges::find(steps, std::string("InfiniteGridPlugin"), &PluginStep::name);
  ASSERT_NE(grid_step, steps.end());
  ASSERT_TRUE(grid_step->add);
  engine::App app;
  grid_step->add(app);
  // Two frames, so that a grid spawned on each frame instead of once would show up as a second
  // entity in the query.
  app.update();
  app.update();
  auto grids = app.world().query<const engine::InfiniteGrid&>();
  ASSERT_EQ(grids.size(), 1u);
  const engine::InfiniteGrid& grid = *grids.single();
  EXPECT_EQ(grid.x_axis_color, engine::Color::oklcha(0.5232f, 0.1404f, 13.84f));
  EXPECT_EQ(grid.z_axis_color, engine::Color::oklcha(0.4847f, 0.1249f, 253.08f));
  EXPECT_EQ(grid.minor_line_color, engine::Color::srgba(0.2f, 0.2f, 0.2f));
  EXPECT_EQ(grid.major_line_color, engine::Color::srgba(0.25f, 0.25f, 0.25f));
  EXPECT_EQ(grid.fade_distance, 100.0f);
  EXPECT_EQ(grid.dot_fadeout_strength, 0.25f);
  EXPECT_EQ(grid.scale, 2.0f);
}

TEST(ServerPluginOrder, SubCommandPluginThenStandardInputUnlessConnected) {
  namespace command = server_command;
  // Unlike the windowed lists, ShutdownPlugin is not last here: the sub-command's plugin and the
  // standard input handler come after it.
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
  // Once the UI connects, CliCommandHandlerPlugin is gone and the list ends with the sub-command's
  // own plugin. The cases share args, so this one has to come last.
  args.connect_ui = true;
  EXPECT_EQ(step_names(ar_server::server_plugin_steps(args, command::Monado{})),
            with(common, {"ServerMonado"}));
}

}  // namespace
}  // namespace orvale
