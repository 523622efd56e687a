// The display set-ups on a headless scene over fake monitors: the fixed grid of a list of
// displays (new and existing panels), native head tracking's baselines and refit, the basic-mode
// relayout, a saved set-up matched to the displays by size, and the reset into a grid.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/curved_panel_mesh.h"
#include "logging_testing/log_capture.h"
#include "panel_scene.h"
#include "plugins/rendering_window_manager/grid_layout.h"
#include "plugins/rendering_window_manager/panel_setups.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

using common_kvo::RenderingWindow;
using testing::display;
using testing::PanelScene;

// A missing panel is reported with `ADD_FAILURE`, because a function that returns an entity cannot
// use the `ASSERT_` macros.
engine::Entity panel_of(PanelScene& scene, std::uint32_t id) {
  for (engine::Entity panel : scene.panels()) {
    if (scene.info(panel).rendering_window.id == id) return panel;
  }
  ADD_FAILURE() << "no panel of display " << id;
  return {};
}

// Compares without tolerance: the expected cell comes from `grid_cell_placement`, and the panel
// has to hold exactly those values. The cell's curvature is not looked at here, so tests that care
// about it check it themselves.
void expect_placed(PanelScene& scene, engine::Entity panel, const CellPlacement& placement) {
  const engine::Transform& transform = scene.transform(panel);
  EXPECT_EQ(transform.translation, placement.translation);
  EXPECT_EQ(transform.rotation, placement.rotation);
  EXPECT_EQ(transform.scale, placement.scale);
}

// Counts occurrences, not lines: two on one line count twice.
std::size_t lines_with(const std::string& out, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
    ++count;
  return count;
}

// The style expected outside basic mode without native head tracking; the fields not named keep
// their defaults.
const GridStyle kFixed{.base_size = 25.0f};

TEST(FixedDisplaySetup, ListedDisplaysComeFirstAndStandingPanelsJoinAfterThem) {
  PanelScene scene;
  // Far from any cell of the grid, so the panel can only be found in its cell if the set-up has
  // moved it.
  const engine::Entity standing =
      scene.stand({.id = 3, .transform = engine::Transform::from_xyz(9.0f, 9.0f, 9.0f)});
  // Display 3 is not in the list, but its panel stands in the scene. It joins after the listed
  // ones, which makes three displays for the one row of three columns.
  const std::string out =
      scene.fire(data::ActivateFixedDisplaySetupTrigger{{display(1), display(2)}, {1, 3}});

  EXPECT_NE(out.find("Activating Fixed Display Setup: (1, 3)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Adding existing monitor 3 to grid arrangement\n"), std::string::npos);
  EXPECT_NE(out.find("Arranging 3 monitors in grid\n"), std::string::npos);
  // Two and not three: display 3 keeps its panel and is only rearranged.
  EXPECT_EQ(lines_with(out, "Creating new monitor "), 2u);
  EXPECT_NE(out.find("Creating new monitor 1 at grid position\n"), std::string::npos);
  EXPECT_NE(out.find("Rearranging existing monitor 3 to grid position\n"), std::string::npos);
  EXPECT_NE(out.find("Grid setup completed with 3 monitors\n"), std::string::npos);
  // Compares positions in the printed text, so the line that comes first has the smaller one.
  EXPECT_LT(out.find("Grid setup completed"), out.find("Syncing display positions"))
      << "the sync runs after the set-up";

  ASSERT_EQ(scene.panels().size(), 3u);
  // Cells are counted from 0 in the order of listing: display 1 has index 0, and display 3, which
  // joined last, has index 2.
  for (std::uint32_t id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    const engine::Entity panel = panel_of(scene, id);
    expect_placed(
        scene, panel,
        grid_cell_placement(
            kFixed, {.index = static_cast<std::int32_t>(id - 1), .displays = 3, .columns = 3},
            display(id)));
    EXPECT_EQ(scene.app.world().get<NativeViewportBaseline>(panel), nullptr);
  }
  EXPECT_EQ(panel_of(scene, 3), standing) << "the standing panel is moved, not replaced";
  EXPECT_EQ(scene.info(standing).curvature, 0.5f) << "outside basic mode its bend stays";
  EXPECT_EQ(scene.fired(), (std::vector<std::string>{"FixedSetup", "Sync", "ZoomOut"}));
  // One capture was registered by `stand` and two came with the new panels.
  EXPECT_EQ(scene.registry().entries.size(), 3u);
}

TEST(FixedDisplaySetup, NativeHeadTrackingGivesBaselinesAndFitsOnTheNextFrame) {
  PanelScene scene({.native_3dof = true});
  // The scene has no primary window, and the fit on the next frame needs one to measure.
  engine::Window window;
  window.resolution = {1920, 1080};
  scene.app.world().spawn(std::move(window), engine::PrimaryWindow{});
  const engine::Entity standing = scene.stand({.id = 2});
  // Already the window's size, so the tracker looks as if the panels were fitted. The set-up has
  // to clear it for the next frame to fit them again.
  scene.app.world().resource_mut<NativeViewportFitTracker>().last_fit = glm::uvec2(1920, 1080);
  // Taken after the test's own write to the tracker, so a different tick afterwards comes from the
  // set-up.
  const engine::Tick changed_before = scene.fit_changed();
  scene.fire(data::ActivateFixedDisplaySetupTrigger{{display(1)}, {1, 2}});

  EXPECT_NE(scene.fit_changed(), changed_before);
  // Until a frame runs, the panels stand in their plain grid cells. The placement and baseline
  // checks must therefore come before the `update` below, which fits and moves them.
  EXPECT_FALSE(scene.app.world().resource<NativeViewportFitTracker>().last_fit);
  EXPECT_EQ(scene.fired(), (std::vector<std::string>{"FixedSetup", "Sync"})) << "no zoom out";
  GridStyle native = kFixed;
  native.native_3dof = true;
  for (std::uint32_t id = 1; id <= 2; ++id) {
    SCOPED_TRACE(id);
    const engine::Entity panel = panel_of(scene, id);
    const CellPlacement placement = grid_cell_placement(
        native, {.index = static_cast<std::int32_t>(id - 1), .displays = 2, .columns = 2},
        display(id));
    expect_placed(scene, panel, placement);
    const NativeViewportBaseline* baseline = scene.app.world().get<NativeViewportBaseline>(panel);
    ASSERT_NE(baseline, nullptr);
    // The baseline holds the size and place before any fitting, so a later fit can start from
    // these and not from an already scaled panel.
    EXPECT_FLOAT_EQ(baseline->width, 3.3333335f);
    EXPECT_FLOAT_EQ(baseline->height, 1.8750001f);
    EXPECT_EQ(baseline->x, placement.translation.x);
    EXPECT_EQ(baseline->y, placement.translation.y);
    EXPECT_EQ(baseline->z, placement.translation.z);
  }

  scene.app.update();
  EXPECT_EQ(scene.app.world().resource<NativeViewportFitTracker>().last_fit,
            glm::uvec2(1920, 1080));
  const float left = scene.transform(panel_of(scene, 1)).translation.x;
  const float right = scene.transform(standing).translation.x;
  // Two panels of equal width centred about x = 0 lie at opposite distances from it.
  EXPECT_FLOAT_EQ(left, -right) << "the fit centres the pair";
  // 10 × 16/9 × tan(12.5°) is about 3.941. The pair is 2 × 3.3333 + 0.02 = 6.6867 wide, and 98 %
  // of 3.941 divided by that gives a scale of about 0.5776, so each panel becomes about 1.925
  // wide.
  const float visible_w = 10.0f * (1920.0f / 1080.0f) * std::tan(25.0f * 0.017453292f * 0.5f);
  EXPECT_NEAR(scene.info(standing).panel_size.x,
              3.3333335f * 0.98f * visible_w / (2.0f * 3.3333335f + 0.02f), 1e-4f)
      << "and scales it to the window";

  // Outside native head tracking a set-up takes the baseline away again.
  PanelScene plain;
  const engine::Entity fitted = plain.stand({.id = 1});
  // Put on by hand, as a panel fitted earlier would have it. The set-up must remove it, not merely
  // leave it unused.
  plain.app.world().insert(fitted, NativeViewportBaseline{1, 1, 0, 0, 0});
  plain.fire(data::ActivateFixedDisplaySetupTrigger{{display(1)}, {1, 1}});
  EXPECT_EQ(plain.app.world().get<NativeViewportBaseline>(fitted), nullptr);
}

TEST(FixedDisplaySetup, AColumnCountBelowOneCountsAsOne) {
  logging::testing::LogCapture log;
  PanelScene scene;
  scene.fire(data::ActivateFixedDisplaySetupTrigger{{display(1), display(2)}, {2, 0}});
  ASSERT_EQ(scene.panels().size(), 2u);
  // With one column the second panel goes below and not beside: x stays 0, and y is one panel
  // height plus the 0.05 gap down, about −1.925.
  EXPECT_EQ(scene.transform(panel_of(scene, 2)).translation.x, 0.0f);
  EXPECT_FLOAT_EQ(scene.transform(panel_of(scene, 2)).translation.y, -(1.8750001f + 0.05f));
  // The whole list is compared, so the note must appear exactly once and nothing else may be
  // logged under this target.
  EXPECT_EQ(log.texts("orvale::plugins::rendering_window_manager"),
            std::vector<std::string>{"A grid of 0 columns is laid out in 1 column"});
}

TEST(FixedDisplaySetup, InBasicModeExistingPanelsTakeTheCellsBend) {
  PanelScene scene({.basic_mode = true});
  // Changed after the app has started, so the set-up has to read the curvature when the trigger
  // fires.
  scene.app.world().resource_mut<data::BasicModeCurvature>().value = 1.0f;
  const engine::Entity standing = scene.stand({.id = 1});
  // Copied before the trigger, to show that the panel keeps its mesh handle although its bend
  // changes.
  const engine::Handle<engine::Mesh> mesh = scene.info(standing).mesh;
  scene.fire(data::ActivateFixedDisplaySetupTrigger{{display(1), display(2)}, {1, 2}});
  const CellPlacement placement =
      grid_cell_placement({.base_size = 25.0f, .curvature = 1.0f, .gap = 0.1f, .basic = true},
                          {.index = 0, .displays = 2, .columns = 2}, display(1));
  expect_placed(scene, standing, placement);
  EXPECT_EQ(scene.info(standing).curvature, placement.curvature);
  EXPECT_EQ(scene.info(standing).mesh, mesh);
  EXPECT_EQ(scene.info(panel_of(scene, 2)).curvature, placement.curvature) << "the new panel";
}

TEST(BasicModeRelayout, ThePanelsTakeTheGridOfTheCurrentCurvatureAndGap) {
  PanelScene scene({.basic_mode = true});
  scene.app.world().resource_mut<data::BasicModeCurvature>().value = 0.6f;
  scene.app.world().resource_mut<data::BasicModeGap>().value = 0.3f;
  const engine::Entity first = scene.stand({.id = 1});
  const engine::Entity second = scene.stand({.id = 2});
  const engine::Entity fitted = scene.stand({.id = 3});
  // The baseline marks this third panel as one that a fit places, so the relayout treats it
  // differently from the two before it.
  scene.app.world().insert(fitted, NativeViewportBaseline{1, 1, 0, 0, 0});
  const engine::Transform fitted_before = scene.transform(fitted);
  (void)scene.app.world().resource_mut<engine::Assets<engine::Mesh>>().take_events();
  // Any value will do, as long as the tracker is not empty before the relayout has to empty it.
  scene.app.world().resource_mut<NativeViewportFitTracker>().last_fit = glm::uvec2(10, 10);

  scene.fire(data::RelayoutBasicModeGridTrigger{});

  const GridStyle style{.base_size = 25.0f, .curvature = 0.6f, .gap = 0.3f, .basic = true};
  // Three panels: a grid of two columns.
  const CellPlacement cells[] = {
      grid_cell_placement(style, {.index = 0, .displays = 3, .columns = 2}, display(1)),
      grid_cell_placement(style, {.index = 1, .displays = 3, .columns = 2}, display(2)),
      grid_cell_placement(style, {.index = 2, .displays = 3, .columns = 2}, display(3))};
  expect_placed(scene, first, cells[0]);
  expect_placed(scene, second, cells[1]);
  EXPECT_EQ(scene.info(first).curvature, cells[0].curvature);
  // Looked up through the panel's own handle, then compared by its bounds with a mesh built for
  // the cell's bend. The flat rectangle that `stand` made shows whether the geometry itself was
  // replaced and not just the recorded number.
  const engine::Mesh* rebuilt =
      scene.app.world().resource<engine::Assets<engine::Mesh>>().get(scene.info(first).mesh);
  EXPECT_EQ(rebuilt->compute_aabb()->half_extents,
            data::build_curved_panel_mesh(3.3333335f, 1.8750001f, cells[0].curvature)
                .compute_aabb()
                ->half_extents);

  // A fitted panel turns at once; its place waits for the fit.
  EXPECT_EQ(scene.transform(fitted).translation, fitted_before.translation);
  EXPECT_EQ(scene.transform(fitted).rotation, cells[2].rotation);
  const NativeViewportBaseline* baseline = scene.app.world().get<NativeViewportBaseline>(fitted);
  // The new cell goes into the baseline while the panel itself stays put. With `last_fit` emptied,
  // the next fit brings the panel there.
  EXPECT_EQ(baseline->x, cells[2].translation.x);
  EXPECT_EQ(baseline->y, cells[2].translation.y);
  // The baseline began with a width of 1 and now holds the panel's own width, so the relayout
  // rewrites the size as well as the place.
  EXPECT_FLOAT_EQ(baseline->width, 3.3333335f);
  EXPECT_FALSE(scene.app.world().resource<NativeViewportFitTracker>().last_fit);
}

TEST(BasicModeRelayout, AGivenColumnCountBelowOneCountsAsOne) {
  logging::testing::LogCapture log;
  // The start-up record decides the grid here, not the number of panels, and its column count of 0
  // is raised to 1.
  PanelScene scene({.basic_mode = true, .fixed_row_column = std::pair{2, 0}});
  scene.stand({.id = 1});
  const engine::Entity second = scene.stand({.id = 2});
  scene.fire(data::RelayoutBasicModeGridTrigger{});
  EXPECT_EQ(scene.transform(second).translation.x, 0.0f);
  // One panel height plus basic mode's gap of 0.1, so about −1.975, where the fixed set-up outside
  // basic mode steps by about 1.925.
  EXPECT_FLOAT_EQ(scene.transform(second).translation.y, -(1.8750001f + 0.1f));
  EXPECT_EQ(log.texts("orvale::plugins::rendering_window_manager"),
            std::vector<std::string>{"A grid of 0 columns is laid out in 1 column"});
}

TEST(BasicModeRelayout, OutsideBasicModeNothingChanges) {
  PanelScene scene;
  const engine::Transform at = engine::Transform::from_xyz(1.0f, 2.0f, 3.0f);
  const engine::Entity panel = scene.stand({.id = 1, .transform = at});
  (void)scene.app.world().resource_mut<engine::Assets<engine::Mesh>>().take_events();
  // The mesh events left by `stand` were taken just before, so an empty list further down means
  // that this trigger touched no mesh.
  EXPECT_EQ(scene.fire(data::RelayoutBasicModeGridTrigger{}), "");
  EXPECT_EQ(scene.transform(panel).translation, at.translation);
  EXPECT_EQ(scene.info(panel).curvature, 0.5f);
  EXPECT_TRUE(scene.app.world().resource_mut<engine::Assets<engine::Mesh>>().take_events().empty());
}

// Display 50 is in none of the lists of windows, so a state can find its display only by size. The
// other values differ from a plain transform, and `x` and `curvature` tell two states apart.
common_kvo::ArDisplaySetupState saved(std::uint32_t width, std::uint32_t height, float x,
                                      float curvature) {
  common_kvo::ArDisplaySetupState state;
  state.rendering_window = display(50, width, height);
  state.transform.translation = glm::vec3(x, 1.0f, -2.0f);
  state.transform.rotation = glm::angleAxis(0.25f, glm::vec3(0.0f, 1.0f, 0.0f));
  state.transform.scale = glm::vec3(1.5f);
  state.curvature = curvature;
  state.corner_radius = 0.04f;
  return state;
}

TEST(SavedDisplaySetup, EachStateFindsTheDisplayOfItsSizeElseTheLastOneLeft) {
  struct Case {
    std::string name;
    std::vector<common_kvo::ArDisplaySetupState> states;
    std::vector<RenderingWindow> windows;
    std::vector<std::uint32_t> chosen;  // per state
  };
  // A display is used once. With no size matching, the first state takes the last display, 2, and
  // the second state takes 1. When one display meets two states, the first takes it and the second
  // gets no panel.
  const std::vector<Case> cases = {
      {"by size, whatever the order",
       {saved(1920, 1080, 0.0f, 0.2f), saved(2560, 1440, 4.0f, 0.7f)},
       {display(2, 2560, 1440), display(1)},
       {1, 2}},
      {"no size matches: from the end",
       {saved(800, 600, 0.0f, 0.2f), saved(800, 600, 4.0f, 0.7f)},
       {display(1), display(2)},
       {2, 1}},
      {"the list runs out",
       {saved(1920, 1080, 0.0f, 0.2f), saved(1920, 1080, 4.0f, 0.7f)},
       {display(1)},
       {1}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PanelScene scene;
    scene.fire(data::ActivateOrvaleDisplaySetupTrigger{"desk", test.states, test.windows});
    const std::vector<engine::Entity> panels = scene.panels();
    // Must hold before the loop, which uses the panel's index for `chosen` and `states` alike: the
    // panels come in the order of the states.
    ASSERT_EQ(panels.size(), test.chosen.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
      const data::VideoRendererInfo& info = scene.info(panels[i]);
      EXPECT_EQ(info.rendering_window.id, test.chosen[i]);
      EXPECT_EQ(info.curvature, test.states[i].curvature);
      const common_kvo::Transform& expected = test.states[i].transform;
      EXPECT_EQ(scene.transform(panels[i]).translation, expected.translation);
      EXPECT_EQ(scene.transform(panels[i]).rotation, expected.rotation);
      EXPECT_EQ(scene.transform(panels[i]).scale, expected.scale);
      EXPECT_EQ(scene.app.world().get<NativeViewportBaseline>(panels[i]), nullptr);
      // The corner radius is checked where it is drawn from, in the parameters of the panel's
      // material, so the handle is followed to the stored asset.
      const auto* material =
          scene.app.world().get<engine::MeshMaterial3d<gpu_panel_material::GpuPanelMaterial>>(
              panels[i]);
      EXPECT_FLOAT_EQ(scene.app.world()
                          .resource<engine::Assets<gpu_panel_material::GpuPanelMaterial>>()
                          .get(material->material)
                          ->params.corner_radius,
                      0.04f);
    }
    // No "FixedSetup" here: a saved set-up places its panels by itself and does not go through the
    // fixed grid's trigger.
    EXPECT_EQ(scene.fired(), (std::vector<std::string>{"Sync", "ZoomOut"}));
  }
}

TEST(SavedDisplaySetup, WithNativeHeadTrackingTheFitIsCleared) {
  // Two separate reasons keep the list of triggers empty: the stored settings turn the sync off,
  // and native head tracking leaves out the zoom.
  PanelScene scene({.native_3dof = true, .app_settings = testing::app_settings_json(25, false)});
  scene.app.world().resource_mut<NativeViewportFitTracker>().last_fit = glm::uvec2(1, 1);
  scene.fire(data::ActivateOrvaleDisplaySetupTrigger{
      "desk", {saved(1920, 1080, 0.0f, 0.2f)}, {display(1)}});
  EXPECT_TRUE(scene.fired().empty()) << "no sync when it is off, no zoom with native tracking";
  EXPECT_FALSE(scene.app.world().resource<NativeViewportFitTracker>().last_fit);
}

TEST(ResetDisplays, ThePanelsGoIntoTheGridOfTheirNumberOrOfTheStartUpRecord) {
  struct Case {
    std::string name;
    std::uint32_t panels;
    std::optional<std::pair<std::int32_t, std::int32_t>> fixed;
    std::string line;
  };
  // Three panels need 2 × 2 cells and ten need 4 × 3, so some cells stay empty. A given row and
  // column count wins over the number of panels. With no panel the grid is 0 × 0, and the reset
  // still runs and prints its line.
  const std::vector<Case> cases = {
      {"three", 3, std::nullopt, "Resetting displays with 2 rows and 2 columns\n"},
      {"ten", 10, std::nullopt, "Resetting displays with 4 rows and 3 columns\n"},
      {"given", 2, std::pair{1, 3}, "Resetting displays with 1 rows and 3 columns\n"},
      {"none", 0, std::nullopt, "Resetting displays with 0 rows and 0 columns\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PanelScene scene({.fixed_row_column = test.fixed, .monitors = 10});
    for (std::uint32_t id = 1; id <= test.panels; ++id)
      scene.stand({.id = id, .transform = engine::Transform::from_xyz(9.0f, 9.0f, 9.0f)});
    const std::string out = scene.fire(data::ResetDisplaysTrigger{});
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with the line.
    EXPECT_EQ(out.rfind("Resetting displays\n", 0), 0u) << out;
    EXPECT_NE(out.find(test.line), std::string::npos) << out;
    // A reset moves the panels that stand and makes none, although the fake desktop has ten
    // monitors to offer.
    EXPECT_EQ(lines_with(out, "Rearranging existing monitor"), test.panels);
    EXPECT_EQ(lines_with(out, "Creating new monitor"), 0u);
    EXPECT_EQ(scene.panels().size(), test.panels);
  }

  // Three panels end in two columns.
  PanelScene scene;
  for (std::uint32_t id = 1; id <= 3; ++id)
    scene.stand({.id = id});
  scene.fire(data::ResetDisplaysTrigger{});
  // The same cells as for three panels in the relayout, but in the style outside basic mode:
  // displays 1 and 2 share the first row, and display 3 starts the second.
  for (std::uint32_t id = 1; id <= 3; ++id) {
    expect_placed(
        scene, panel_of(scene, id),
        grid_cell_placement(
            kFixed, {.index = static_cast<std::int32_t>(id - 1), .displays = 3, .columns = 2},
            display(id)));
  }
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager
