/*
 * Builds an app in which the panels' triggers run without a real desktop, and records the triggers
 * that pass through it. The constructor of `PanelScene` turns `SceneOptions` into the command-line
 * record, the fake desktop and the stored settings, adds the plugins and runs the first frame. A
 * test then stands panels, fires a trigger, and reads the result from the panels' components, the
 * app's resources and the text that `fire` returns. The observers append to the shared `Fired`
 * resource, so its order is the order in which they ran. The fakes are owned by the app and may be
 * used only while the scene lives.
 */
#pragma once

// A headless app with the rendering-window manager over fake monitors and display settings, for
// the tests of the panels' triggers: panels stood in it as an activation leaves them, the
// triggers a layout fires, and the scene camera.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data/basic_mode.h"
#include "data/start_options.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "engine_scene/material.h"
#include "exit_count.h"
#include "panel_triggers.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/rendering_window_manager/rendering_window_manager_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "settings_files.h"

namespace orvale::testing {

using common_kvo::RenderingWindow;

// The triggers a layout fired, in order.
struct Fired {
  // Nothing in the scene empties this, so the names from several `fire` calls add up. A trigger
  // fired by the test itself is recorded too: a fixed set-up starts the list with "FixedSetup".
  std::vector<std::string> names;
};
// The trigger's contents are not read; its type alone decides which recorder runs. `Fired` has to
// be in the app before any of the recorders can run.
inline void record_sync(engine::On<data::SyncDisplayPositionsTrigger>,
                        engine::ResMut<Fired> fired) {
  fired->names.push_back("Sync");
}
inline void record_zoom_out(engine::On<data::ZoomOutCameraTrigger>, engine::ResMut<Fired> fired) {
  fired->names.push_back("ZoomOut");
}
inline void record_fixed_setup(engine::On<data::ActivateFixedDisplaySetupTrigger>,
                               engine::ResMut<Fired> fired) {
  fired->names.push_back("FixedSetup");
}

// Gives the same "DP-<id>" name as `monitor` does for that id, so a display and its monitor agree
// in name as well as in id. The position is not set.
inline RenderingWindow display(std::uint32_t id, std::uint32_t width = 1920,
                               std::uint32_t height = 1080) {
  RenderingWindow window;
  window.id = id;
  window.name = fmt::format("DP-{}", id);
  window.friendly_name = window.name;
  window.width = width;
  window.height = height;
  return window;
}

// A monitor of the fake desktop.
inline desktop::MonitorInfo monitor(std::uint32_t id, std::int32_t x, std::int32_t y,
                                    std::uint32_t width = 1920, std::uint32_t height = 1080) {
  return {.device_name = fmt::format("DP-{}", id),
          .friendly_name = fmt::format("DP-{}", id),
          .id = id,
          .x = x,
          .y = y,
          .width = width,
          .height = height};
}

// A panel already in the scene.
struct Standing {
  std::uint32_t id = 0;
  engine::Transform transform;
  // In scene units and independent of `width` and `height`: the default has the 16 : 9 shape of
  // 1920 × 1080, but another display size does not change it.
  glm::vec2 size{3.3333335f, 1.8750001f};
  std::uint32_t width = 1920;  // of its display
  std::uint32_t height = 1080;
};

// A complete "app_settings.json" with this field of view and monitor sync.
inline std::string app_settings_json(float camera_fov_angle, bool auto_sync_monitors) {
  // Doubled braces come out as single ones in the JSON; the two `{}` take the arguments. A bool is
  // written as `true` or `false`, which JSON accepts without quotes.
  return fmt::format(R"({{"menu_position": [50.0, 50.0], "camera_fov_angle": {},
      "passthrough_camera_uid": null, "passthrough_camera_id": null,
      "passthrough_fov_angle": 90.0, "passthrough_enabled": true, "show_system_info": false,
      "should_show_recenter_hint": true, "auto_sync_monitors": {}}})",
                     camera_fov_angle, auto_sync_monitors);
}

struct SceneOptions {
  bool openxr = false;
  bool native_3dof = false;
  bool basic_mode = false;
  // Rows first, then columns: {1, 3} is one row of three.
  std::optional<std::pair<std::int32_t, std::int32_t>> fixed_row_column;
  std::uint32_t monitors = 4;                                     // 1920×1080 in a row, ids from 1
  std::optional<std::vector<desktop::MonitorInfo>> monitor_list;  // instead of those
  std::optional<std::string> app_settings;                        // the stored "app_settings.json"
};

class PanelScene {
 public:
  // The fakes are filled and the settings file is written before the plugins that use them are
  // added, and the recorders are in place before the first frame runs.
  explicit PanelScene(const SceneOptions& options = {}) {
    common_kvo::CliArgs cli;
    if (options.openxr)
      cli.ar_device = ar_driver_utils::ArDeviceType{ar_driver_utils::device_kind::OpenXR{}};
    cli.use_native_3dof = options.native_3dof;
    cli.fixed_row_column = options.fixed_row_column;
    OrvaleArgs args;
    args.basic_mode = options.basic_mode;
    auto desktop_monitors = std::make_unique<desktop::testing::FakeMonitorSource>();
    if (options.monitor_list) {
      desktop_monitors->monitors = *options.monitor_list;
    } else {
      for (std::uint32_t id = 1; id <= options.monitors; ++id)
        desktop_monitors->monitors.push_back(
            monitor(id, static_cast<std::int32_t>(id - 1) * 1920, 0));
    }
    // Taken before the move into the desktop resource further down, as is `display_settings`.
    monitors = desktop_monitors.get();
    auto settings = std::make_unique<desktop::testing::FakeDisplaySettings>();
    // One attached device for each monitor, under the monitor's device name and at its position.
    // The loop must come before `desktop_monitors` is moved away.
    for (const desktop::MonitorInfo& shown : desktop_monitors->monitors) {
      settings->devices.push_back(
          {.device = {.name = shown.device_name, .attached_to_desktop = true},
           .mode = desktop::DisplayMode{.x = shown.x, .y = shown.y}});
    }
    display_settings = settings.get();
    if (options.app_settings) {
      std::filesystem::create_directories(storage_under(home.path()));
      // The stream is a temporary, so the file is closed and fully written by the end of this
      // statement, before any plugin is added that might load it.
      std::ofstream(storage_under(home.path()) / "app_settings.json") << *options.app_settings;
    }
    // No primary window is made, so a test that fits panels to a window has to spawn one itself.
    app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt});
    engine::add_material<plugins::gpu_panel_material::GpuPanelMaterial>(app);
    // `cli` is copied here because the manager plugin takes it again below; the arguments and the
    // fakes are moved.
    app.insert_resource(cli)
        .insert_resource(std::move(args))
        .insert_resource(data::make_desktop(std::move(desktop_monitors),
                                            std::make_unique<desktop::testing::FakeWindowSource>(),
                                            std::move(settings)))
        .init_resource<plugins::gpu_capture::GpuCaptureRegistry>()
        .init_resource<plugins::gpu_capture::GpuCaptureBridge>()
        .init_resource<Fired>()
        .add_observer(engine::fn<record_sync>)
        .add_observer(engine::fn<record_zoom_out>)
        .add_observer(engine::fn<record_fixed_setup>);
    count_exits_of(app);
    app.add_plugins(plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::rendering_window_manager::RenderingWindowManagerPlugin{cli});
    // Start-up work is done in this frame, so a test begins with an app that has already run once.
    app.update();
  }
  // A panel as an activation leaves it, with a capture, with an image of its own.
  engine::Entity stand(const Standing& panel) {
    engine::World& world = app.world();
    data::VideoRendererInfo info;
    info.rendering_window = display(panel.id, panel.width, panel.height);
    // Only a handle is reserved and no image is stored. It tells this panel's capture from the
    // others.
    info.image = world.resource_mut<engine::Assets<engine::Image>>().reserve_handle();
    info.mesh = world.resource_mut<engine::Assets<engine::Mesh>>().add(
        engine::Mesh::rectangle(panel.size.x, panel.size.y));
    info.panel_size = panel.size;
    // The record says 0.5 while the mesh is a flat rectangle. A test can therefore tell a bend
    // that was left alone, still 0.5, from one that was set anew.
    info.curvature = 0.5f;
    auto& bridge = world.resource<plugins::gpu_capture::GpuCaptureBridge>();
    // Each standing panel adds an entry to the registry: one standing panel and two new ones make
    // three.
    EXPECT_TRUE(
        plugins::gpu_capture::register_capture({}, *world.resource<data::Desktop>().capture_targets,
                                               info.image, {}, registry(), bridge.slot));
    // No frame is run afterwards, so the panel is just as given when the test fires its trigger.
    return world.spawn(panel.transform, data::GpuVideoRenderer{}, std::move(info));
  }
  // The scene camera, with a perspective projection.
  engine::Entity camera(const engine::Transform& transform = {}) {
    return app.world().spawn(transform, engine::Camera{}, engine::Camera3d{},
                             engine::Projection{engine::PerspectiveProjection{}});
  }
  template <class Trigger>
  std::string fire(Trigger trigger) {
    // The qualified name is needed, since a plain `fire` in here would find this member and not
    // the function in the namespace.
    return orvale::testing::fire(app, std::move(trigger));
  }
  std::vector<engine::Entity> panels() { return orvale::testing::display_panels(app); }
  const data::VideoRendererInfo& info(engine::Entity panel) {
    // The panel must carry the component, because `get` gives null for a missing one and the
    // result is dereferenced unchecked. Copy what has to outlive a change to the world.
    return *app.world().get<data::VideoRendererInfo>(panel);
  }
  const engine::Transform& transform(engine::Entity entity) {
    return *app.world().get<engine::Transform>(entity);
  }
  plugins::gpu_capture::GpuCaptureRegistry& registry() {
    return app.world().resource_mut<plugins::gpu_capture::GpuCaptureRegistry>();
  }
  engine::Tick fit_changed() {
    // Reads the tick kept beside the resource, not its value, so a test can see that the tracker
    // was written to. The resource has to exist, as the slot is not checked.
    return app.world()
        .resource_slot(
            engine::type_id<plugins::rendering_window_manager::NativeViewportFitTracker>())
        ->changed;
  }
  const std::vector<std::string>& fired() { return app.world().resource<Fired>().names; }

  // The order of these members matters: `config` needs the directory's path, and `app`, declared
  // last, is destroyed first, while the directory and the variable are still there.
  const platform::testing::TempDir home{"orvale-panels-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  desktop::testing::FakeMonitorSource* monitors = nullptr;            // owned by the app's desktop
  desktop::testing::FakeDisplaySettings* display_settings = nullptr;  // likewise
  engine::App app;
};

}  // namespace orvale::testing
