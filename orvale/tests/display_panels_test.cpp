// Display panels made and removed by their triggers in a headless app over fake monitors: where
// new panels stand, what a replacement keeps, the triggers a row fires, and the engine's end
// when the last panel goes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/input_controllable.h"
#include "data/start_options.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "engine_scene/material.h"
#include "exit_count.h"
#include "json/json.h"
#include "logging_testing/log_capture.h"
#include "panel_scene.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/rendering_window_manager/rendering_window_manager_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/shutdown/exit_flags.h"
#include "plugins/shutdown/shutdown_plugin.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

using common_kvo::RenderingWindow;
using testing::display;
using testing::Fired;
using testing::PanelScene;
using testing::Standing;

// Drives activation and deactivation in a headless app and checks the panels, meshes, captures,
// printed text and follow-up triggers that result. The table test stands some panels first, notes
// their entities, image ids and the mesh count, fires one activation and compares the world with
// those notes. The remaining tests follow deactivation to the closing of the engine, the teardown
// on an exit message, and an activation whose capture cannot start. Poses and sizes are compared
// exactly, so expected values must round as the plugin's own sums do.
engine::Transform new_panel_at(float x, float z = 0.0f) {
  engine::Transform transform = engine::Transform::from_xyz(x, 0.0f, z);
  transform.rotation = glm::quat(half_turn_w, 1.0f, 0.0f, 0.0f);
  return transform;
}

// Differs from a fresh panel in place, turn and scale, so a replacement that failed to keep one of
// the three is caught.
engine::Transform moved() {
  engine::Transform transform = engine::Transform::from_xyz(-2.0f, 1.5f, 0.5f);
  transform.rotation = glm::angleAxis(0.3f, glm::vec3(0.0f, 1.0f, 0.0f));
  transform.scale = glm::vec3(1.5f);
  return transform;
}

// The default size belongs to a 1920 by 1080 display; the portrait row gives its own.
struct Panel {
  std::uint32_t id = 0;
  engine::Transform transform;
  glm::vec2 size{3.3333335f, 1.8750001f};
};

// A row names only what matters to it, and a list left out is empty: no standing panels, nothing
// made, no trigger fired. The entries of made pair with windows by index, so both lists need the
// same length and order.
struct Case {
  std::string name;
  std::vector<Standing> standing;
  std::vector<RenderingWindow> windows;
  bool openxr = false;
  bool native_3dof = false;
  std::vector<Panel> made;  // the new panels, in spawn order
  // Compared whole and in order, so an empty list demands that no recorded trigger fired.
  std::vector<std::string> fired;
};

void expect_transform(const engine::Transform& seen, const engine::Transform& expected) {
  EXPECT_EQ(seen.translation, expected.translation);
  EXPECT_EQ(seen.rotation, expected.rotation);
  EXPECT_EQ(seen.scale, expected.scale);
}

// Two or more windows in one activation count as a row and fire Sync and ZoomOut; native head
// tracking leaves out ZoomOut. A single window fires neither, even beside standing panels. The
// rows run in separate scenes, so counts and fired names do not carry over.
TEST(DisplayPanels, ActivationsPlaceTheirPanelsAndFireTheirTriggers) {
  // A new panel stands at the x of the furthest panel plus that panel's whole width plus 0.2.
  // Beside the panel at 5 that is 2 wide this gives 5 + 2 + 0.2 = 7.2, and the new panel's own
  // width plays no part. A replacement keeps the old pose and takes no new place, so display 3
  // goes right of the panel at 4. Of two windows with the same id neither replaces the other, and
  // both get a panel. The longer side is 3.3333335, so a portrait display is 1.8750001 wide.
  const std::vector<Case> cases = {
      {.name = "an empty list"},
      {.name = "three new displays",
       .windows = {display(1), display(2), display(3)},
       .made = {{1, new_panel_at(0.0f)},
                {2, new_panel_at(3.5333335f)},
                {3, new_panel_at(7.066667f)}},
       .fired = {"Sync", "ZoomOut"}},
      {.name = "three new displays for OpenXR",
       .windows = {display(1), display(2), display(3)},
       .openxr = true,
       .made = {{1, new_panel_at(0.0f, -5.0f)},
                {2, new_panel_at(3.5333335f, -5.0f)},
                {3, new_panel_at(7.066667f, -5.0f)}},
       .fired = {"Sync", "ZoomOut"}},
      {.name = "three with native head tracking",
       .windows = {display(1), display(2), display(3)},
       .native_3dof = true,
       .made = {{1, new_panel_at(0.0f)},
                {2, new_panel_at(3.5333335f)},
                {3, new_panel_at(7.066667f)}},
       .fired = {"Sync"}},
      {.name = "one after the furthest standing panel",
       .standing = {{1, engine::Transform::from_xyz(0.0f, 0.0f, 0.0f)},
                    {2, engine::Transform::from_xyz(5.0f, 0.0f, 0.0f), {2.0f, 1.0f}}},
       .windows = {display(3)},
       .made = {{3, new_panel_at(7.2f)}}},
      {.name = "a replacement at the old place",
       .standing = {{1, moved()}, {2, engine::Transform::from_xyz(4.0f, 0.0f, 0.0f)}},
       .windows = {display(1), display(3)},
       .made = {{1, moved()}, {3, new_panel_at(4.0f + 3.3333335f + 0.2f)}},
       .fired = {"Sync", "ZoomOut"}},
      {.name = "a doubled id",
       .windows = {display(4), display(4)},
       .made = {{4, new_panel_at(0.0f)}, {4, new_panel_at(3.5333335f)}},
       .fired = {"Sync", "ZoomOut"}},
      {.name = "a portrait display",
       .windows = {display(2, 1080, 1920)},
       .made = {{2, new_panel_at(0.0f), {1.8750001f, 3.3333335f}}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PanelScene scene({.openxr = test.openxr, .native_3dof = test.native_3dof});
    engine::World& world = scene.app.world();
    std::vector<engine::Entity> before;
    std::vector<engine::AssetId<engine::Image>> before_images;
    for (const Standing& panel : test.standing) {
      before.push_back(scene.stand(panel));
      // Noted now, because a replaced panel takes its info with it and its capture is looked up by
      // this id later.
      before_images.push_back(scene.info(before.back()).image.id());
    }
    // Gives the tracker something to lose; with an empty memory, clearing it could not be told
    // from leaving it alone.
    world.resource_mut<NativeViewportFitTracker>().last_fit = glm::uvec2(640, 480);
    // Read after the write above, so that a later difference comes from the activation and not
    // from this setup.
    const engine::Tick fit_changed_before = scene.fit_changed();
    const std::size_t meshes_before = world.resource<engine::Assets<engine::Mesh>>().size();

    const std::string out = scene.fire(data::ActivateMonitorTrigger{test.windows});

    std::vector<engine::Entity> made;
    for (engine::Entity panel : scene.panels()) {
      // Keeps the order in which panels() lists them, which has to be spawn order for the index to
      // match the windows.
      if (std::ranges::find(before, panel) == before.end()) made.push_back(panel);
    }
    // Has to stop the test on a mismatch, as the loop below uses one index for made, test.made and
    // test.windows.
    ASSERT_EQ(made.size(), test.made.size()) << out;
    for (std::size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(i);
      const data::VideoRendererInfo& panel = scene.info(made[i]);
      EXPECT_EQ(panel.rendering_window, test.windows[i]);
      EXPECT_EQ(panel.rendering_window.id, test.made[i].id);
      EXPECT_EQ(panel.panel_size, test.made[i].size);
      EXPECT_EQ(panel.curvature, 0.0f) << "flat";
      expect_transform(*world.get<engine::Transform>(made[i]), test.made[i].transform);
      EXPECT_NE(world.get<data::InputControllableEntity>(made[i]), nullptr);
      const auto* material = world.get<engine::MeshMaterial3d<GpuPanelMaterial>>(made[i]);
      ASSERT_NE(material, nullptr);
      const GpuPanelMaterial* params =
          world.resource<engine::Assets<GpuPanelMaterial>>().get(material->material);
      ASSERT_NE(params, nullptr);
      EXPECT_EQ(params->images[0], panel.image);
      EXPECT_FLOAT_EQ(params->params.corner_radius, 0.015f);
      // About 1.78 for a 1920 by 1080 display and 0.5625 for the portrait one.
      EXPECT_FLOAT_EQ(params->params.aspect, panel.panel_size.x / panel.panel_size.y);
      EXPECT_EQ(world.get<engine::Mesh3d>(made[i])->mesh, panel.mesh);
      EXPECT_NE(out.find(fmt::format("Activating Monitor: {}", json::debug_text(test.windows[i]))),
                std::string::npos)
          << out;
    }
    EXPECT_EQ(world.resource<Fired>().names, test.fired);

    // Replaced panels went with their meshes and captures; the others stay.
    std::size_t replaced_count = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const bool replaced = std::ranges::any_of(
          test.windows, [&](const RenderingWindow& w) { return w.id == test.standing[i].id; });
      replaced_count += replaced ? 1 : 0;
      EXPECT_EQ(world.is_alive(before[i]), !replaced) << test.standing[i].id;
      // Counts captures by the old image: a stream that outlived its replaced panel would give 1
      // where 0 is expected.
      EXPECT_EQ(std::ranges::count_if(scene.registry().entries,
                                      [&](const gpu_capture::GpuCaptureEntry& entry) {
                                        return entry.image.id() == before_images[i];
                                      }),
                replaced ? 0 : 1);
    }
    // In the replacement row two panels are made and one goes, so the store grows by one mesh.
    EXPECT_EQ(world.resource<engine::Assets<engine::Mesh>>().size(),
              meshes_before + made.size() - replaced_count);
    EXPECT_EQ(scene.registry().entries.size(), scene.panels().size()) << "one capture a panel";

    // Rows of two or more mark the fit's memory, and clear it with native head tracking.
    const auto& fit = world.resource<NativeViewportFitTracker>();
    const bool row = test.windows.size() >= 2;
    EXPECT_EQ(scene.fit_changed() != fit_changed_before, row);
    // The size stored above survives a single activation and a plain row; only a row with native
    // head tracking clears it.
    EXPECT_EQ(fit.last_fit.has_value(), !(row && test.native_3dof));
    if (test.windows.empty()) {
      EXPECT_EQ(out, "");
    }
  }
}

TEST(DisplayPanels, DeactivatingTheLastPanelEndsTheEngine) {
  PanelScene scene;
  engine::App& app = scene.app;
  scene.fire(data::ActivateMonitorTrigger{{display(1), display(2)}});
  ASSERT_EQ(scene.panels().size(), 2u);
  const engine::Entity first = scene.panels()[0];
  // A copy, since the mesh handle is still needed after the panel and its component are gone.
  const data::VideoRendererInfo gone = scene.info(first);

  std::string out = scene.fire(data::DeactivateMonitorTrigger{display(1)});
  EXPECT_EQ(out,
            fmt::format("Monitor Deactivated: 1\nRemoving Entity {}\n", engine::to_string(first)));
  EXPECT_FALSE(app.world().is_alive(first));
  EXPECT_EQ(app.world().resource<engine::Assets<engine::Mesh>>().get(gone.mesh), nullptr);
  ASSERT_EQ(scene.registry().entries.size(), 1u);
  EXPECT_EQ(scene.registry().entries[0].image, scene.info(scene.panels()[0]).image);

  // An unknown id still prints the first line but removes nothing. Display 2 still stands, so
  // there is no closing line and, after an update, no exit.
  out = scene.fire(data::DeactivateMonitorTrigger{display(7)});
  EXPECT_EQ(out, "Monitor Deactivated: 7\n") << "no panel of that id";
  app.update();
  EXPECT_EQ(orvale::testing::exits_seen(app), 0);

  const engine::Entity second = scene.panels()[0];
  out = scene.fire(data::DeactivateMonitorTrigger{display(2)});
  EXPECT_EQ(out, fmt::format("Monitor Deactivated: 2\nRemoving Entity {}\nNo Window to render, "
                             "Closing Orvale\n",
                             engine::to_string(second)));
  EXPECT_TRUE(scene.registry().entries.empty());
  app.update();
  EXPECT_EQ(orvale::testing::exits_seen(app), 1);

  // The closing line depends on whether a panel is left, not on whether this trigger removed one.
  // A repeat therefore prints it again, without a removal line.
  out = scene.fire(data::DeactivateMonitorTrigger{display(2)});
  EXPECT_EQ(out, "Monitor Deactivated: 2\nNo Window to render, Closing Orvale\n")
      << "no panel at all";
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager

namespace orvale::plugins::rendering_window_manager {
namespace {

// The order shows in the log: stopping the leftovers first would find both captures and report two
// streams.
TEST(DisplayPanels, TheExitTearsEveryPanelDownBeforeStoppingWhatIsLeft) {
  logging::testing::LogCapture log;
  shutdown::exit_prepared().store(false);
  {
    // The inner block destroys the scene before the exit flag is cleared for the tests that
    // follow.
    PanelScene scene;
    scene.app.insert_resource(ar_bridge::idle_ar_bridge());
    scene.app.add_plugins(shutdown::ShutdownPlugin{});
    scene.fire(data::ActivateMonitorTrigger{{display(1), display(2)}});
    ASSERT_EQ(scene.registry().entries.size(), 2u);
    const std::size_t meshes = scene.app.world().resource<engine::Assets<engine::Mesh>>().size();

    // Sent directly, with no deactivation before it, so both panels still stand when the shutdown
    // begins. One update has to do the whole teardown.
    scene.app.world().write_message(engine::AppExit::success());
    scene.app.update();
    EXPECT_TRUE(shutdown::exit_prepared().load());
    EXPECT_TRUE(scene.registry().entries.empty());
    // Two panels, two meshes fewer, although the entities themselves are still alive.
    EXPECT_EQ(scene.app.world().resource<engine::Assets<engine::Mesh>>().size(), meshes - 2);
    EXPECT_EQ(scene.panels().size(), 2u) << "the entities end with the app";
    EXPECT_EQ(
        std::ranges::count(log.texts("orvale::gpu_capture"), "Stopping 2 GPU capture stream(s)"), 0)
        << "the panels' captures went with them";
  }
  shutdown::exit_prepared().store(false);
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager

namespace orvale::plugins::rendering_window_manager {
namespace {

TEST(DisplayPanels, APanelWhoseCaptureCannotStartIsMadeAllTheSame) {
  logging::testing::LogCapture log;
  // With no fake monitors there is nothing for display 1 to capture. Its panel still gets the full
  // size, which therefore comes from the trigger's record and not from a captured picture.
  PanelScene scene({.monitors = 0});
  const std::string out = scene.fire(data::ActivateMonitorTrigger{{display(1)}});
  EXPECT_NE(out.find("Target not found for screen capture\n"), std::string::npos) << out;
  ASSERT_EQ(scene.panels().size(), 1u);
  EXPECT_EQ(scene.info(scene.panels()[0]).panel_size, glm::vec2(3.3333335f, 1.8750001f));
  EXPECT_TRUE(scene.registry().entries.empty());
  // The whole list is compared, so a second message under this name would fail as well.
  EXPECT_EQ(log.texts("orvale::plugins::rendering_window_manager"),
            std::vector<std::string>{"GPU capture failed to start for monitor DP-1"});
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager
