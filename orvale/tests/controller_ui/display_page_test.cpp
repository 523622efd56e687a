// The Displays section in the running menu: the panels' corner radius, curvature, place and
// rotation edited in place, their records sent to the UI host, the reset and sync buttons and
// the recenter hints.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "controller_ui/display_page_app.h"
#include "data/curved_panel_mesh.h"
#include "data/triggers.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "output_text.h"
#include "platform_testing/child_process.h"
#include "plugins/rendering_window_manager/display_sync.h"
#include "plugins/rendering_window_manager/panel_setups.h"

namespace orvale::controller_ui {
namespace {

using namespace std::chrono_literals;
using engine::AssetEvent;
using engine::AssetId;
using orvale::testing::count_of;

// The assets reported modified, in order, since the test last looked.
struct ModifiedAssets {
  // Ids are kept in event order and repeats are not merged, so an asset modified twice is listed
  // twice and a test can count the events as well as name the assets.
  std::vector<AssetId<engine::Mesh>> meshes;
  std::vector<AssetId<GpuPanelMaterial>> materials;
};
// Registered in the Last schedule by the fixture. Events of other kinds, such as the one for an
// asset just added, are read and dropped.
void note_modified_assets(engine::MessageReader<AssetEvent<engine::Mesh>> meshes,
                          engine::MessageReader<AssetEvent<GpuPanelMaterial>> materials,
                          engine::ResMut<ModifiedAssets> seen) {
  for (const auto& event : meshes.read()) {
    if (event.kind == AssetEvent<engine::Mesh>::Kind::modified) seen->meshes.push_back(event.id);
  }
  for (const auto& event : materials.read()) {
    if (event.kind == AssetEvent<GpuPanelMaterial>::Kind::modified)
      seen->materials.push_back(event.id);
  }
}

// Tests fill this with designated initialisers, which C++ accepts only in declaration order, so a
// field moved here breaks the calls that name several.
struct PanelSetup {
  std::string friendly_name = "Dell U2720Q";
  std::uint32_t id = 1;
  glm::vec2 size{1.6f, 0.9f};
  std::optional<float> corner_radius;  // none: no material
};

class DisplayPageTest : public testing::DisplayPageApp {
 protected:
  // The desktop is built on fakes, so no test depends on the monitors or windows of the machine it
  // runs on. The two observers must be registered for the Reset and Sync buttons' triggers to have
  // a receiver in this app.
  DisplayPageTest() {
    app.insert_resource(common_kvo::CliArgs{})
        .insert_resource(
            data::make_desktop(std::make_unique<desktop::testing::FakeMonitorSource>(),
                               std::make_unique<desktop::testing::FakeWindowSource>(),
                               std::make_unique<desktop::testing::FakeDisplaySettings>()))
        .init_resource<ModifiedAssets>()
        .add_observer(engine::fn<plugins::rendering_window_manager::observe_reset_displays_trigger>)
        .add_observer(
            engine::fn<plugins::rendering_window_manager::observe_sync_display_positions_trigger>)
        .add_systems(engine::Last, engine::fn<note_modified_assets>);
  }

  // The panel starts flat (curvature 0), two units in front of the origin and unrotated; the tests
  // on curvature and rotation count on that start. The mesh is added to the store before the spawn
  // because the panel's info carries its handle.
  engine::Entity spawn_panel(const PanelSetup& setup) {
    engine::World& world = app.world();
    data::VideoRendererInfo info;
    // The connector name follows from the id, so id 7 gives "DP-7". The record test relies on this
    // to tell which panel a message came from.
    info.rendering_window = {.id = setup.id,
                             .name = fmt::format("DP-{}", setup.id),
                             .friendly_name = setup.friendly_name,
                             .width = 1920,
                             .height = 1080};
    info.panel_size = setup.size;
    info.mesh = world.resource_mut<engine::Assets<engine::Mesh>>().add(
        data::build_curved_panel_mesh(setup.size.x, setup.size.y, 0.0f));
    const engine::Entity panel = world.spawn(engine::Transform::from_xyz(0.0f, 0.0f, -2.0f),
                                             data::GpuVideoRenderer{}, std::move(info));
    // Without a radius the material component is left out altogether, rather than given a default
    // one. From here on `setup` is used, since `info` was moved into the spawned entity.
    if (setup.corner_radius) {
      world.insert(panel, engine::MeshMaterial3d<GpuPanelMaterial>{
                              world.resource_mut<engine::Assets<GpuPanelMaterial>>().add(
                                  plugins::gpu_panel_material::panel_material(
                                      setup.size, setup.corner_radius, {}))});
    }
    return panel;
  }
  // Null means either that the panel has no material component or that its handle no longer finds
  // an asset. The tests ask again after an edit instead of keeping the pointer.
  const GpuPanelMaterial* material(engine::Entity panel) {
    const auto* handle = app.world().get<engine::MeshMaterial3d<GpuPanelMaterial>>(panel);
    return handle ? app.world().resource<engine::Assets<GpuPanelMaterial>>().get(handle->material)
                  : nullptr;
  }
  // Dereferences without a check, as does transform(), so the panel must be alive and have the
  // component.
  data::VideoRendererInfo& info(engine::Entity panel) {
    return *app.world().get<data::VideoRendererInfo>(panel);
  }
  engine::Transform& transform(engine::Entity panel) {
    return *app.world().get<engine::Transform>(panel);
  }
  // Hands over the lists and leaves empty ones behind. Tests call it once before an edit, to drop
  // what the setup caused, and once after, so that what comes back belongs to the edit.
  ModifiedAssets taken_modified() {
    return std::exchange(app.world().resource_mut<ModifiedAssets>(), {});
  }

  // The path of a control in the section of `panel`.
  static std::string in_panel(engine::Entity panel, std::string_view path) {
    // The entity's own text leads the path, which keeps two panels apart even when their titles
    // are the same.
    return fmt::format("{}/{}", engine::to_string(panel), path);
  }
  // Opens "💻 Manage Displays" and the section of `panel`.
  void open_panel(engine::Entity panel, const PanelSetup& setup) {
    // A click on a header toggles it, so an unconditional click would close the list again when a
    // test opens a second panel. The list counts as closed when its own header is there but the
    // panel's is not.
    if (menu->find("💻 Manage Displays") != nullptr &&
        menu->find(in_panel(panel, fmt::format("{} ({})", setup.friendly_name, setup.id))) ==
            nullptr)
      menu->click("💻 Manage Displays");
    const std::string header =
        in_panel(panel, fmt::format("{} ({})", setup.friendly_name, setup.id));
    // The Curvature slider is drawn only in an open section, so its absence tells that the header
    // still needs its click.
    if (menu->find(in_panel(panel, "Curvature")) == nullptr) menu->click(header);
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the section
    // closed.
    ASSERT_NE(menu->find(in_panel(panel, "Curvature")), nullptr);
  }
  // Labels are chosen by how their text starts, not by their place on the page, and stay in the
  // order in which the menu lists them.
  std::vector<std::string> labels_after_last_separator_row() {
    std::vector<std::string> found;
    for (const std::string& text : menu->labels(ControlKind::Label)) {
      if (text.starts_with("🔄") || text.starts_with("⌨ Press")) found.push_back(text);
    }
    return found;
  }
};

// Panels without a material are left out of both the sum and the count: 0.02, 0.04 and a bare
// panel give 0.06 / 2 = 0.030, not 0.06 / 3 = 0.020. With no material at all the slider falls back
// to 0.015.
TEST_F(DisplayPageTest, TheAllDisplaysSliderShowsTheMeanOfThePanelsWithMaterial) {
  EXPECT_EQ(menu->find("Corner Radius (all displays)"), nullptr) << "no panels, no slider";
  const struct {
    std::vector<std::optional<float>> radii;
    std::string shown;
  } cases[] = {
      {{0.02f, 0.04f}, "0.030"},
      {{std::nullopt, 0.02f}, "0.020"},
      {{std::nullopt}, "0.015"},
      {{0.02f, 0.04f, std::nullopt}, "0.030"},
  };
  for (const auto& [radii, shown] : cases) {
    std::vector<engine::Entity> panels;
    for (const std::optional<float>& radius : radii)
      panels.push_back(spawn_panel({.corner_radius = radius}));
    // The recorded controls are those of the last drawn frame, so the new panels need one before
    // the slider is looked at.
    menu->frame();
    EXPECT_EQ(menu->control("Corner Radius (all displays)").shown, shown);
    // Panels left over would count in the next case's mean.
    for (engine::Entity panel : panels)
      app.world().despawn(panel);
  }
}

// The radius is shared but the aspect is not: each material gets width / height of its own panel,
// here 2.0 / 0.5 = 4. A height of 0 would divide by zero, so that panel gets 1.
TEST_F(DisplayPageTest, TheAllDisplaysSliderSetsEachMaterialWithItsOwnPanelsAspect) {
  const engine::Entity wide = spawn_panel({.id = 1, .size = {2.0f, 0.5f}, .corner_radius = 0.02f});
  const engine::Entity flat = spawn_panel({.id = 2, .size = {2.0f, 0.0f}, .corner_radius = 0.04f});
  const engine::Entity bare = spawn_panel({.id = 3});
  menu->frame();
  // Drops the events of spawning, so the count below covers the edit alone.
  taken_modified();
  menu->type_into("Corner Radius (all displays)", "0.1");
  EXPECT_EQ(material(wide)->params.corner_radius, 0.1f);
  EXPECT_EQ(material(wide)->params.aspect, 4.0f);
  EXPECT_EQ(material(flat)->params.corner_radius, 0.1f);
  EXPECT_EQ(material(flat)->params.aspect, 1.0f) << "a panel 0 high";
  EXPECT_EQ(material(bare), nullptr);
  const ModifiedAssets modified = taken_modified();
  EXPECT_EQ(modified.materials.size(), 2u) << "one event per changed material";
  EXPECT_TRUE(modified.meshes.empty());
  EXPECT_EQ(menu->control("Corner Radius (all displays)").shown, "0.100");

  menu->type_into("Corner Radius (all displays)", "0.9");
  EXPECT_EQ(material(wide)->params.corner_radius, 0.25f) << "held in its range";
}

// The new geometry replaces the asset behind the existing handle, so whatever holds that handle
// shows the bent panel without being told. A fresh asset would leave those holders on the flat
// mesh.
TEST_F(DisplayPageTest, CurvatureRebuildsTheMeshUnderItsHandleAndLeavesTheMaterial) {
  const PanelSetup setup{.size = {1.6f, 0.9f}, .corner_radius = 0.02f};
  const engine::Entity panel = spawn_panel(setup);
  const engine::Handle<engine::Mesh> handle = info(panel).mesh;
  // Counted after the spawn, so a mesh added by the edit would show as one more, even if the
  // handle in the panel's info stayed the same.
  const std::size_t mesh_count = app.world().resource<engine::Assets<engine::Mesh>>().size();
  menu->frame();
  open_panel(panel, setup);
  EXPECT_EQ(menu->control(in_panel(panel, "Curvature")).shown, "0.00");
  taken_modified();
  menu->type_into(in_panel(panel, "Curvature"), "0.5");
  EXPECT_EQ(info(panel).curvature, 0.5f);
  EXPECT_EQ(info(panel).mesh, handle);
  const auto& meshes = app.world().resource<engine::Assets<engine::Mesh>>();
  EXPECT_EQ(meshes.size(), mesh_count);
  // The expected mesh comes from the same builder with the panel's size and the typed curvature.
  // Its bounding box stands in for a comparison of all vertices.
  const engine::Mesh expected = data::build_curved_panel_mesh(1.6f, 0.9f, 0.5f);
  EXPECT_EQ(meshes.get(handle)->compute_aabb()->half_extents,
            expected.compute_aabb()->half_extents);
  const ModifiedAssets modified = taken_modified();
  // Comparing the whole list checks two things at once: the id is the old one, and the edit caused
  // a single event.
  EXPECT_EQ(modified.meshes, std::vector{handle.id()});
  EXPECT_TRUE(modified.materials.empty()) << "the material is untouched";
  EXPECT_EQ(material(panel)->params.corner_radius, 0.02f);
}

TEST_F(DisplayPageTest, ACurvatureOfAPanelWithoutStoredMeshRebuildsNothing) {
  const PanelSetup setup;
  const engine::Entity panel = spawn_panel(setup);
  // Removes the asset but leaves the handle in the panel's info, so the handle now finds nothing.
  app.world().resource_mut<engine::Assets<engine::Mesh>>().remove(info(panel).mesh.id());
  menu->frame();
  open_panel(panel, setup);
  taken_modified();
  menu->type_into(in_panel(panel, "Curvature"), "0.5");
  // The curvature is stored even though there is no mesh to bend, and the checks below make sure
  // that none is put back under the old handle.
  EXPECT_EQ(info(panel).curvature, 0.5f);
  EXPECT_EQ(app.world().resource<engine::Assets<engine::Mesh>>().get(info(panel).mesh), nullptr);
  EXPECT_TRUE(taken_modified().meshes.empty());
}

// The two titles differ by id, "(1)" and "(2)", so the sections open separately and both sliders
// can be compared in one frame.
TEST_F(DisplayPageTest, APanelsCornerRadiusSetsItsMaterialOnlyWhenItHasOne) {
  const PanelSetup with{.id = 1, .size = {1.6f, 0.8f}, .corner_radius = 0.02f};
  const PanelSetup without{.id = 2};
  const engine::Entity rounded = spawn_panel(with);
  const engine::Entity bare = spawn_panel(without);
  menu->frame();
  open_panel(rounded, with);
  open_panel(bare, without);
  EXPECT_EQ(menu->control(in_panel(rounded, "Corner Radius")).shown, "0.020");
  EXPECT_EQ(menu->control(in_panel(bare, "Corner Radius")).shown, "0.015");
  taken_modified();
  menu->type_into(in_panel(rounded, "Corner Radius"), "0.1");
  EXPECT_EQ(material(rounded)->params.corner_radius, 0.1f);
  EXPECT_EQ(material(rounded)->params.aspect, 2.0f);
  EXPECT_EQ(taken_modified().materials.size(), 1u);
  // A bare panel has nowhere to keep the typed radius: no material is made for it, no event is
  // sent, and the slider goes back to its fallback of 0.015.
  menu->type_into(in_panel(bare, "Corner Radius"), "0.1");
  EXPECT_EQ(material(bare), nullptr);
  EXPECT_EQ(menu->control(in_panel(bare, "Corner Radius")).shown, "0.015");
  EXPECT_TRUE(taken_modified().materials.empty());
}

// The cases run in turn on one panel, each starting from the last one's result. From (w 1, x 0), X
// = 1 gives (1, 1), which divided by its length √2 is 0.7071 each. X = 0 then leaves (0.7071, 0),
// which normalises to (1, 0), and W = 0.5 likewise returns to 1. Their order therefore matters.
TEST_F(DisplayPageTest, ARotationSliderStoresTheNormalisedQuaternion) {
  const PanelSetup setup;
  const engine::Entity panel = spawn_panel(setup);
  menu->frame();
  open_panel(panel, setup);
  menu->click(in_panel(panel, "Position & Rotation"));
  const struct {
    std::string slider, typed;
    glm::quat stored;  // w, x, y, z
  } cases[] = {
      {"X", "1", glm::quat(0.70710677f, 0.70710677f, 0.0f, 0.0f)},
      {"X", "0", glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
      {"W", "0.5", glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
      {"W", "0", glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},  // zero length: kept
  };
  for (const auto& [slider, typed, stored] : cases) {
    menu->type_into(in_panel(panel, "Rotation/" + slider), typed);
    const glm::quat rotation = transform(panel).rotation;
    // Both quaternions are indexed the same way, so the check holds whichever component glm stores
    // first; k need not follow the w, x, y, z of the table.
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(rotation[k], stored[k], 1e-4f) << slider << " " << typed << " component " << k;
  }
  // The slider shows the stored value, not the 0 last typed, because a quaternion of zero length
  // cannot be normalised and was refused.
  EXPECT_EQ(menu->control(in_panel(panel, "Rotation/W")).shown, "1.000");
  menu->type_into(in_panel(panel, "Position/X"), "25");
  EXPECT_EQ(transform(panel).translation, glm::vec3(20.0f, 0.0f, -2.0f)) << "held in ±20";
  EXPECT_EQ(menu->control(in_panel(panel, "Position/X")).shown, "20.00");
}

// Open state goes by title, and these two share "Virtual (4)", but the control ids go by entity.
// Were the ids shared as well, a drag on one slider could move both.
TEST_F(DisplayPageTest, PanelsOfOneTitleOpenTogetherButADragBendsOnlyOne) {
  const PanelSetup setup{.friendly_name = "Virtual", .id = 4};
  const engine::Entity first = spawn_panel(setup);
  const engine::Entity second = spawn_panel(setup);
  menu->frame();
  menu->click("💻 Manage Displays");
  menu->click(in_panel(first, "Virtual (4)"));
  ASSERT_NE(menu->find(in_panel(first, "Curvature")), nullptr);
  ASSERT_NE(menu->find(in_panel(second, "Curvature")), nullptr) << "one open state";
  EXPECT_NE(menu->control(in_panel(first, "Curvature")).id,
            menu->control(in_panel(second, "Curvature")).id);
  EXPECT_NE(menu->control(in_panel(first, "Virtual (4)")).id,
            menu->control(in_panel(second, "Virtual (4)")).id);

  // Only the direction of the change is checked, since how far a drag goes depends on the slider's
  // drawn width.
  menu->drag(in_panel(second, "Curvature"), {80.0f, 0.0f}, 4);
  EXPECT_GT(info(second).curvature, 0.0f);
  EXPECT_EQ(info(first).curvature, 0.0f) << "the other panel is not bent";

  menu->click(in_panel(second, "Virtual (4)"));
  EXPECT_EQ(menu->find(in_panel(first, "Curvature")), nullptr) << "closed together";
  EXPECT_EQ(menu->find(in_panel(second, "Curvature")), nullptr);
}

// The display record of a line the host got, as Python reads it.
std::string record_in(const std::string& line) {
  // The line is passed as an argument of its own, with no shell between, so its quotes need no
  // escaping. The unpacking accepts an object with exactly one key; anything else raises in Python
  // and shows as a non-zero exit.
  platform::testing::ChildProcess python(
      "/usr/bin/python3",
      {"-c",
       "import json,sys\n"
       "[(kind,w)]=json.loads(sys.argv[1]).items()\n"
       "print(kind,w['id'],w['name'],w['friendly_name'],w['width'],w['height'],sep='|')",
       line});
  std::string record = python.read_line();
  EXPECT_EQ(python.wait_for_exit(10s), 0) << line;
  return record;
}

// The panels differ in id and title, and the second one is clicked first, so a record taken from
// the wrong panel or lines in the wrong order would both fail.
TEST_F(DisplayPageTest, RemoveAndCopyCarryThePanelsRecordToTheHost) {
  const PanelSetup left{.friendly_name = "Left", .id = 7};
  const PanelSetup right{.friendly_name = "Right", .id = 9};
  const engine::Entity first = spawn_panel(left);
  const engine::Entity second = spawn_panel(right);
  menu->frame();
  open_panel(first, left);
  open_panel(second, right);
  click(in_panel(second, "🗑 Remove"));
  click(in_panel(first, "Copy"));
  const std::vector<std::string> lines = next_lines(2);
  // Stops here when a line is missing, since the indexing below would run past the end.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(record_in(lines[0]), "RemoveDisplay|9|DP-9|Right|1920|1080");
  EXPECT_EQ(record_in(lines[1]), "CopyDisplay|7|DP-7|Left|1920|1080");
}

// Three panels do not fill a 2 by 2 grid; one of its four places stays free.
TEST_F(DisplayPageTest, ResetAndSyncWithThreePanels) {
  for (std::uint32_t id : {1u, 2u, 3u})
    spawn_panel({.id = id});
  menu->frame();
  const std::string reset = click("⌨ Reset Displays");
  EXPECT_EQ(count_of(reset, "Resetting displays with 2 rows and 2 columns\n"), 1u) << reset;
  const std::string sync = click("⌨ Sync Displays Positions");
  EXPECT_EQ(count_of(sync, "Syncing display positions\n"), 1u) << sync;
  // The text belongs to the second click, so a "Resetting" in it would mean that syncing also ran
  // a reset.
  EXPECT_EQ(count_of(sync, "Resetting"), 0u) << sync;
}

TEST_F(DisplayPageTest, TheRecenterHintNamesTheRecenterKeysWhileTheyAreSet) {
  using persistent_resources::InputControllerAction;
  // The bindings are edited in place through this reference, and each change shows in the hint
  // after the next frame.
  auto& bindings =
      app.world().resource_mut<Persisted<persistent_resources::InputController>>().get_mut();
  EXPECT_EQ(labels_after_last_separator_row(),
            (std::vector<std::string>{"🔄 Press KeyR to recenter the displays",
                                      "⌨ Press 1 to 9 to recenter specific display"}));
  // Several keys are joined with " + " in the order of the list.
  bindings.key_bindings[InputControllerAction::Recenter] = {input_keys::KeyCode::ShiftLeft,
                                                            input_keys::KeyCode::KeyQ};
  menu->frame();
  EXPECT_EQ(labels_after_last_separator_row().front(),
            "🔄 Press ShiftLeft + KeyQ to recenter the displays");
  bindings.key_bindings[InputControllerAction::Recenter].clear();
  menu->frame();
  EXPECT_EQ(labels_after_last_separator_row(),
            std::vector<std::string>{"⌨ Press 1 to 9 to recenter specific display"})
      << "an emptied binding recenters nothing";
  // A missing entry is a different state from the emptied one above, and a lookup that assumes the
  // key exists would fail here alone. Both must hide the hint.
  bindings.key_bindings.erase(InputControllerAction::Recenter);
  menu->frame();
  EXPECT_EQ(labels_after_last_separator_row(),
            std::vector<std::string>{"⌨ Press 1 to 9 to recenter specific display"});
}

// Both switches start on, so one click each turns them off.
TEST_F(DisplayPageTest, TheSwitchesEditTheirFlagsAndAutoSyncIsSavedAtOnce) {
  const auto file = orvale::testing::storage_under(home.path()) / "app_settings.json";
  click("Auto sync monitor positions");
  EXPECT_FALSE(app.world()
                   .resource<Persisted<persistent_resources::AppSettings>>()
                   .get()
                   .auto_sync_monitors);
  // Read right after the click, with no further frame run here, so a save put off until later
  // would be missed. The second field shows that the file holds the other settings too, not just
  // the edited one.
  const std::string text = orvale::testing::file_text(file);
  EXPECT_NE(text.find("\"auto_sync_monitors\": false"), std::string::npos) << text;
  EXPECT_NE(text.find("\"camera_fov_angle\": 25"), std::string::npos) << text;
  click("Enable display control");
  EXPECT_FALSE(app.world().resource<data::AppState>().panel_grab_enabled);
}

}  // namespace
}  // namespace orvale::controller_ui
