// The menu as the engine runs it: app_menu in the UI pass over a UI context without a window,
// the settings files in a private storage folder, the pointer set frame by frame.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include <imgui_internal.h>

#include "controller_ui/controller_ui_plugin.h"
#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_fonts.h"
#include "engine_scene/scene.h"
#include "hand_detection_testing/scripted_camera_backend.h"
#include "logging_testing/log_capture.h"
#include "persistent_resources/glass_state_resource.h"
#include "platform/folders.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/diagonstic_manager/diagonstic_manager_plugin.h"
#include "plugins/hand_tracking/hand_tracking_page.h"
#include "plugins/hand_tracking/passthrough_hand_tracking_plugin.h"
#include "plugins/hotkeys/key_bindings_page.h"
#include "plugins/passthrough/passthrough_page.h"
#include "plugins/passthrough/passthrough_plugin.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/shutdown/exit_flags.h"
#include "plugins/shutdown/shutdown_plugin.h"
#include "settings_files.h"
#include "support/menu_driver.h"
#include "support/menu_glyphs.h"

namespace orvale::controller_ui {
namespace {

using namespace std::chrono_literals;
using AppSettingsFile = persistent_resources::Persistent<persistent_resources::AppSettings>;

// Runs the whole menu frame by frame without a window: the tests set the pointer and keys, run
// frames, and then look at the controls recorded in the last one, at the resources and at the
// files. Control lookups therefore answer for the last frame drawn, and a change made between
// frames shows after the next.
class MenuApp : public ::testing::Test {
 protected:
  explicit MenuApp(OrvaleArgs args = {}) {
    // Each frame lasts 16 ms of engine time whatever the real clock says, so timers end in a known
    // frame.
    app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 16ms, .max_delta = 1s};
    app.insert_resource(std::move(args));
    app.add_plugins(engine::AssetPlugin{}, engine::InputPlugin{},
                    plugins::resource_register::ResourceRegisterPlugin{},
                    plugins::diagonstic_manager::DiagonsticManagerPlugin{},
                    engine_window::UiPlugin{}, ControllerUiPlugin{});
    give_menu_display_page(app);
    give_menu_key_bindings_page(app);
    engine::add_material<GpuPanelMaterial>(app);
    ui = orvale::testing::install_menu_ui_context(app);
    if (ui == nullptr) return;
    menu.emplace(orvale::testing::MenuDriver::over_context(app, *ui));
  }

  // One frame with the pointer at `pointer` (unset: where it was), the button down or up.
  void frame(std::optional<ImVec2> pointer = std::nullopt, bool pressed = false) {
    menu->script().push({.pointer = pointer, .pressed = pressed});
    menu->frame();
  }
  void frames(int count) { menu->frames(count); }
  void click(ImVec2 position) {
    // The first frame puts the pointer over the control while the button is up, so that ImGui
    // knows what is hovered. Press and release then need a frame each, and the click counts on the
    // release.
    frame(position);
    frame(position, true);
    frame(position);
  }
  const RecordedControl* find(std::string_view path) const { return menu->find(path); }
  // Clicks the control drawn under `path` in the last frame.
  void click(std::string_view path) {
    // A missing control fails the test and skips the click, but the calling test goes on: a fatal
    // assertion returns from this function alone.
    ASSERT_NE(find(path), nullptr) << path;
    menu->click(path);
  }
  // The section list is the menu's set of selectable controls, so their labels in drawing order
  // are the sections.
  std::vector<std::string> sections() const { return menu->labels(ControlKind::Selectable); }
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
    // 0 stands for a file that cannot be found.
    return ::stat(settings_file().c_str(), &status) == 0 ? status.st_ino : 0;
  }
  std::size_t overlay_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] engine::Entity overlay :
         app.world().query<engine::Entity, engine::With<data::DiagnosticsOverlay>>())
      ++count;
    return count;
  }

  // The saves of one settings file logged since the last call, and the failed ones.
  std::pair<int, int> saves(std::string_view name = "app_settings") {
    std::pair<int, int> counted{0, 0};
    // Taking the log empties it, records of other kinds included. Tests therefore also call this
    // without using the answer, to drop earlier saves right before the step they count.
    for (const logging::testing::LogRecord& record : log.take()) {
      if (record.text.starts_with(fmt::format("saved new {} to ", name))) ++counted.first;
      if (record.text.starts_with(fmt::format("failed to save new {} to ", name))) ++counted.second;
    }
    return counted;
  }

  // The order matters. The folder exists before the variable that points to it, and both before
  // the app, whose settings are loaded while the fixture is built. In reverse, the driver goes
  // before the context and app it works on, and the app before its folder.
  logging::testing::LogCapture log;
  const platform::testing::TempDir home{"orvale-menu-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  std::unique_ptr<renderer::UiContext> ui;
  std::optional<orvale::testing::MenuDriver> menu;
};

ImGuiWindow* menu_window() {
  // ImGui identifies a window by what follows the three hashes, so the visible title does not
  // decide the match. The answer is null until the window has been drawn once.
  return ImGui::FindWindowByName("Orvale Controls###orvale_center_menu");
}

TEST_F(MenuApp, TheGearOpensTheWindowCentredOnDisplays) {
  frame();
  const RecordedControl* gear = find("⚙");
  ASSERT_NE(gear, nullptr);
  EXPECT_EQ(gear->min.x, 50.0f);
  EXPECT_EQ(gear->min.y, 50.0f);
  EXPECT_EQ(menu_window(), nullptr) << "closed at start";
  // The gear starts at (50, 50), so (70, 70) lies on it; the tests use this point to click the
  // gear where it stands at first.
  click(ImVec2{70.0f, 70.0f});
  EXPECT_TRUE(ui_state().menu_open);
  frame();
  ImGuiWindow* window = menu_window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Active);
  // Centred in a width of 1920: (1920 - 940) / 2 = 490.
  EXPECT_EQ(window->Pos.x, 490.0f);
  EXPECT_EQ(window->Pos.y, 200.0f);
  EXPECT_EQ(window->Size.x, 940.0f);
  EXPECT_EQ(sections(),
            (std::vector<std::string>{"💻 Displays", "👓 Glasses", "⌨ Key Bindings", "ℹ Advanced"}));
  EXPECT_EQ(ui_state().menu_tab, static_cast<std::uint8_t>(MenuTab::Displays));
}

TEST_F(MenuApp, ExitWritesTheSuccessExit) {
  // Most tests open the menu through its state instead of the gear, which saves the three frames
  // of a click.
  ui_state().menu_open = true;
  frame();
  click("🚪 Exit");
  const std::optional<engine::AppExit> exit = app.should_exit();
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, engine::AppExit::success().code);
}

// The exit written in the UI pass is prepared in the same frame: the preparation runs in Last.
TEST_F(MenuApp, ExitIsPreparedInTheFrameOfTheClick) {
  // The flag is shared by the whole process, so it is put back here and at the end for the tests
  // that follow.
  plugins::shutdown::exit_prepared().store(false);
  app.insert_resource(ar_bridge::idle_ar_bridge());
  app.add_plugins(plugins::shutdown::ShutdownPlugin{});
  ui_state().menu_open = true;
  frame();
  // The click is written out frame by frame so that the log can be emptied just before the
  // release. What is logged after that belongs to the one frame in which the button acts.
  const ImVec2 exit = find("🚪 Exit")->centre();
  frame(exit);
  frame(exit, true);
  log.take();
  frame(exit);
  EXPECT_TRUE(app.should_exit());
  EXPECT_TRUE(plugins::shutdown::exit_prepared().load());
  const std::vector<std::string> prepared = log.texts("orvale::plugins::shutdown");
  EXPECT_NE(std::ranges::find(prepared, "Preparing orvale for exit"), prepared.end());
  plugins::shutdown::exit_prepared().store(false);
}

TEST_F(MenuApp, TheLastSceneEntityGoneLeavesTheScenePageInThatFrame) {
  const engine::Entity scene =
      app.world().spawn(data::SceneComponent{"Beach"}, engine::Transform{});
  ui_state().menu_open = true;
  frame();
  // The section is listed because an entity with a scene component exists; nothing else switches
  // it on.
  EXPECT_EQ(sections().back(), "Scene");
  click("Scene");
  frame();
  EXPECT_EQ(ui_state().menu_tab, static_cast<std::uint8_t>(MenuTab::Scene));
  EXPECT_NE(find("Beach/Scale"), nullptr);
  // The section now open loses its reason to exist between two frames. The very next frame has to
  // choose the first section and draw that one's page, not an empty page followed by the right
  // one.
  app.world().despawn(scene);
  frame();
  EXPECT_EQ(ui_state().menu_tab, static_cast<std::uint8_t>(MenuTab::Displays));
  EXPECT_NE(find("Display Layout & Controls"), nullptr) << "that frame's page";
}

TEST_F(MenuApp, ReopeningKeepsTheSection) {
  ui_state().menu_open = true;
  frame();
  click("ℹ Advanced");
  // A click on the gear closes an open menu as well. The chosen section is part of the UI state
  // and is not reset by it.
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
  // Drops the saves logged so far, so that the first step of the drag starts from a count of zero.
  saves();
  for (int step = 1; step <= 10; ++step) {
    frame(ImVec2{70.0f + 12.0f * step, 70.0f + 8.0f * step}, true);
    EXPECT_EQ(saves(), (std::pair{1, 0})) << "step " << step;
  }
  frame(ImVec2{190.0f, 150.0f});
  EXPECT_EQ(saves(), (std::pair{0, 0})) << "the release moves nothing";
  EXPECT_FALSE(ui_state().menu_open);
  // Ten steps of (12, 8) add (120, 80) to the start at (50, 50). The gear moves by as much as the
  // pointer does and does not jump to it, which would give (190, 150).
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
  // The x is held at 0 and the y at 1040, which leaves 40 of the window's height of 1080 for the
  // gear.
  EXPECT_EQ(settings().menu_position, (std::pair{0.0f, 1040.0f}));
  EXPECT_NE(settings_text().find("1040.0"), std::string::npos) << settings_text();
}

TEST_F(MenuApp, NothingIsDrawnOrMovedOverTheStartUpScreen) {
  // While such an entity exists the menu must not even correct the stored position, although this
  // one lies far outside; the correction waits until the entity is gone.
  const engine::Entity loading = app.world().spawn(data::LoadingScreen{});
  settings().menu_position = {-5000.0f, 99999.0f};
  saves();
  frames(3);
  EXPECT_EQ(find("⚙"), nullptr);
  EXPECT_EQ(saves(), (std::pair{0, 0}));
  EXPECT_EQ(settings().menu_position, (std::pair{-5000.0f, 99999.0f}));
  app.world().despawn(loading);
  frame();
  EXPECT_NE(find("⚙"), nullptr);
  EXPECT_EQ(saves(), (std::pair{1, 0})) << "brought inside once the window is settled";
}

TEST_F(MenuApp, OneRecenterHintClickSavesOnceAndIdleFramesNothing) {
  // The stored setting and the hint now on screen are two separate values; the test follows both,
  // because switching off clears both and switching on brings back the first alone.
  app.world().resource_mut<data::AppState>().show_recenter_hint = true;
  ui_state().menu_open = true;
  ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Advanced);
  frame();
  frame();
  // Every save replaces the file, so a new inode shows that a save reached the disk even if the
  // text were the same.
  const ino_t before = settings_inode();
  saves();
  click("Show Recenter Hint");
  EXPECT_EQ(saves(), (std::pair{1, 0}));
  const ino_t after = settings_inode();
  EXPECT_NE(after, before) << "replaced, not written over";
  EXPECT_FALSE(settings().should_show_recenter_hint);
  EXPECT_FALSE(app.world().resource<data::AppState>().show_recenter_hint);
  // A hundred frames are 1.6 s of engine time, long enough for a save repeated every frame or
  // every second to show.
  frames(100);
  EXPECT_EQ(saves(), (std::pair{0, 0})) << "idle frames write nothing";
  EXPECT_EQ(settings_inode(), after);
  click("Show Recenter Hint");
  EXPECT_TRUE(settings().should_show_recenter_hint);
  EXPECT_FALSE(app.world().resource<data::AppState>().show_recenter_hint)
      << "switching on does not show the hint";
  // A temporary file left beside the settings would mean that a save was not carried through to
  // the replacement.
  for (const auto& entry : std::filesystem::directory_iterator(settings_file().parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(MenuApp, AFolderInPlaceOfTheFileFailsTheSaveButTheEditActs) {
  ui_state().menu_open = true;
  ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Advanced);
  frame();
  std::filesystem::remove(settings_file());
  // A file cannot be renamed over a folder, whatever the user's rights are, so the save fails even
  // for a user who may write anywhere.
  std::filesystem::create_directory(settings_file());
  saves();
  click("Show Recenter Hint");
  // The value in memory changes although it could not be stored; the failure is logged once and
  // the folder is left as it is.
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
  // The third click must come to one overlay again: switching off has to remove the entity, or
  // switching on would add a second.
  click("Show System Info");
  EXPECT_EQ(overlay_count(), 1u);
  EXPECT_TRUE(settings().show_system_info);
}

TEST_F(MenuApp, WithoutSystemInfoAtStartThePlaneExistsAndNoOverlay) {
  // Seventy frames are 1.12 s, past the one-second diagnostics timer, so an overlay spawned with
  // the first values would be seen too.
  frames(70);
  EXPECT_EQ(overlay_count(), 0u);
  using Planes = engine::With<data::DiagnosticsOverlayPlane>;
  // single() has a result only when exactly one entity matches, so this also rules out a second
  // plane.
  EXPECT_TRUE((app.world().query<engine::Entity, Planes>().single()));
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
  // The menu's system is run by itself instead of in a frame, so that its error comes back as a
  // value whose message can be read.
  const auto menu = engine::register_system(app.world(), engine::fn<app_menu>);
  const auto ran = engine::run_system(app.world(), menu);
  ASSERT_FALSE(ran.has_value()) << "the missing context is the error";
  EXPECT_NE(ran.error().message.find("PrimaryUiContext"), std::string::npos) << ran.error().message;
}

class MenuAppWithFlags : public MenuApp {
 protected:
  // Both flags are set because each adds a section to the menu. The plugin's finish step is then
  // called by hand, since the fixture does not add that plugin to the app.
  MenuAppWithFlags() : MenuApp(OrvaleArgs{.passthrough_mode = true, .hand_tracking = true}) {
    plugins::hand_tracking::PassthroughHandTrackingPlugin{}.finish(app);
  }
};

// Every text of every section has its glyphs in each of the menu's fonts, and nothing drawn
// falls back to the replacement character.
TEST_F(MenuAppWithFlags, EverySectionsTextsHaveTheirGlyphs) {
  app.world().spawn(data::SceneComponent{"Beach"}, engine::Transform{});
  settings().show_system_info = true;
  ui_state().menu_open = true;
  frame();
  const UiFonts fonts = *UiFonts::of(*ui);
  const std::vector<std::string> listed = sections();
  // The four sections that are always there, plus Scene through the entity spawned above, plus
  // Passthrough and Hand Tracking through the flags. Fewer would mean that some texts go
  // unchecked.
  ASSERT_EQ(listed.size(), 7u);
  for (const std::string& section : listed) {
    SCOPED_TRACE(section);
    click(section);
    frames(70);  // the diagnostics rows too
    orvale::testing::expect_every_glyph(fonts, menu->controls());
  }
}

TEST_F(MenuAppWithFlags, PassthroughAndHandTrackingEndTheList) {
  ui_state().menu_open = true;
  frame();
  EXPECT_EQ(sections(), (std::vector<std::string>{"💻 Displays", "👓 Glasses", "⌨ Key Bindings",
                                                  "ℹ Advanced", "Passthrough", "Hand Tracking"}));
}

}  // namespace
}  // namespace orvale::controller_ui

namespace orvale::controller_ui {
namespace {

class DiagnosticsApp : public MenuApp {
 protected:
  // Set before the first frame, so the overlay is there from the start and no click in the menu is
  // needed.
  DiagnosticsApp() { settings().show_system_info = true; }
  data::DiagnosticsOverlay& overlay() {
    auto found = app.world().query<data::DiagnosticsOverlay&>().single();
    EXPECT_TRUE(found);
    return *found;
  }
  ImVec2 title_centre() {
    // With several overlays this finds the title drawn first, which the test of their order relies
    // on.
    for (const RecordedControl& control : menu->controls()) {
      if (control.label == "Diagnostics") return control.centre();
    }
    ADD_FAILURE() << "no title";
    return {};
  }
};

TEST_F(DiagnosticsApp, AfterOneSecondSevenRowsLabelledByPath) {
  frame();
  EXPECT_TRUE(overlay().rows.empty()) << "empty until the timer ends";
  // 16 ms frames: the one-second timer ends in the 63rd.
  while (overlay().rows.empty() && app.world().resource<engine::Time>().elapsed() < 2s)
    frame();
  const std::vector<data::DiagnosticsRow>& rows = overlay().rows;
  ASSERT_EQ(rows.size(), 7u);
  const std::vector<std::string> paths{"fps",
                                       "frame_time",
                                       "process/cpu_usage",
                                       "process/mem_usage",
                                       "system/cpu_usage",
                                       "system/mem_usage",
                                       "entity_count"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, paths[i]);
  }
  // 1000 / 16 = 62.5 frames per second, a result that is exact because the step is fixed.
  EXPECT_EQ(rows[0].value, "62.5") << "16 ms frames";
  EXPECT_EQ(rows[1].value, "16.0ms");
  EXPECT_EQ(rows[6].value.find('.'), std::string::npos) << rows[6].value;
  EXPECT_TRUE(rows[3].value.ends_with("MiB")) << rows[3].value;
  EXPECT_TRUE(rows[5].value.ends_with("%")) << rows[5].value;
  // The CPU series need two readings a second apart: the first rebuild has none.
  EXPECT_EQ(rows[2].value, "No sample%");
  frame();
  // The path of a cell begins with the index of the overlay's entity, which keeps the tables of
  // several overlays apart.
  EXPECT_NE(find(std::to_string(app.world()
                                    .query<engine::Entity, engine::With<data::DiagnosticsOverlay>>()
                                    .single()
                                    ->index) +
                 "/fps/62.5"),
            nullptr)
      << "drawn as a table";
}

TEST_F(DiagnosticsApp, AShortHeaderClickFoldsTheRowsAndADragMovesThePanel) {
  // Steps of 10 ms can meet 250 and 260 ms exactly, which steps of 16 ms cannot.
  app.world().resource_mut<engine::TimeUpdate>().manual_step = 10ms;
  frame();
  frame();
  const ImVec2 title = title_centre();
  // Released `held` after the press, by the frame clock.
  auto hold = [&](std::chrono::milliseconds held) {
    // The press is time zero. For 250 ms the loop adds the frames at 10 to 240, and the release
    // falls in the frame at 250.
    frame(title, true);
    for (auto at = 10ms; at < held; at += 10ms)
      frame(title, true);
    frame(title);
  };
  hold(260ms);
  EXPECT_FALSE(overlay().placement.collapsed) << "0.26 s is no click";
  // A hold of exactly 250 ms still counts as a click while 260 does not, so the limit itself is
  // included.
  hold(250ms);
  EXPECT_TRUE(overlay().placement.collapsed);
  hold(100ms);
  EXPECT_FALSE(overlay().placement.collapsed) << "a second click unfolds";

  const auto before = overlay().placement;
  frame(title, true);
  frame(ImVec2{title.x + 10.0f, title.y + 5.0f}, true);
  frame(ImVec2{title.x + 10.0f, title.y + 5.0f});
  // The place is measured from the right edge, so moving 10 to the right makes the distance
  // smaller; the top grows with the pointer as usual.
  EXPECT_EQ(overlay().placement.right, before.right - 10.0f);
  EXPECT_EQ(overlay().placement.top, before.top + 5.0f);
}

TEST_F(DiagnosticsApp, APressBringsTheOverlayToThePlanesEnd) {
  frame();
  const engine::Entity plane =
      *app.world().query<engine::Entity, engine::With<data::DiagnosticsOverlayPlane>>().single();
  data::DiagnosticsOverlay lower{.description = data::system_info_overlay()};
  // Placed lower than the first overlay, so that the two titles can be pressed separately.
  lower.placement.top = 400.0f;
  app.world().set_parent(app.world().spawn(std::move(lower)), plane);
  frame();
  const engine::Children& children = *app.world().get<engine::Children>(plane);
  ASSERT_EQ(children.size(), 2u);
  const engine::Entity first = children[0];
  const ImVec2 first_title = title_centre();  // the first drawn
  frame(first_title);
  frame(first_title, true);
  frame(first_title);
  // The children are drawn in their order, so the last lies on top. The pressed overlay has to be
  // moved there and not added again, hence the count of two afterwards.
  EXPECT_EQ(app.world().get<engine::Children>(plane)->get().back(), first);
  EXPECT_EQ(app.world().get<engine::Children>(plane)->size(), 2u);
}

}  // namespace
}  // namespace orvale::controller_ui

namespace orvale::controller_ui {
namespace {

class SceneApp : public MenuApp {
 protected:
  SceneApp() {
    entity = app.world().spawn(
        data::SceneComponent{"Beach"},
        engine::Transform{.translation = {1.0f, 2.0f, 3.0f}, .scale = {1.0f, 2.0f, 3.0f}});
    ui_state().menu_open = true;
    ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Scene);
    frame();
    frame();
  }
  engine::Transform& transform() { return *app.world().get<engine::Transform>(entity); }
  // Drags from the slider's centre to `x`.
  void drag_slider(std::string_view path, float x) {
    const RecordedControl* slider = find(path);
    ASSERT_NE(slider, nullptr) << path;
    // The centre is copied because the frames that follow record their controls anew.
    const ImVec2 from = slider->centre();
    frame(from);
    frame(from, true);
    // The way is covered in five moves with the button held, so the slider sees a drag and not one
    // jump; an `x` far outside the window pulls the value to the end of its range.
    for (int step = 1; step <= 5; ++step)
      frame(ImVec2{from.x + (x - from.x) * static_cast<float>(step) / 5.0f, from.y}, true);
    frame(ImVec2{x, from.y});
  }
  std::string scene_file() const {
    std::ifstream in(orvale::testing::storage_under(home.path()) / "immersive_scene.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  engine::Entity entity;
};

TEST_F(SceneApp, ScaleSetsAllThreeAndTheWholeTransformIsStored) {
  drag_slider("Beach/Scale", 5000.0f);
  EXPECT_EQ(transform().scale, glm::vec3(50.0f)) << "held at the maximum";
  const auto& stored =
      app.world()
          .resource<
              persistent_resources::Persistent<persistent_resources::ImmersiveScenePersistent>>()
          .get()
          .assets;
  ASSERT_TRUE(stored.contains("Beach"));
  EXPECT_EQ(stored.at("Beach").scale, glm::vec3(50.0f));
  // The drag touched just the scale, but the stored entry holds the translation of the entity as
  // well, so loading it restores the whole placement.
  EXPECT_EQ(stored.at("Beach").translation, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_NE(scene_file().find("Beach"), std::string::npos) << scene_file();
}

TEST_F(SceneApp, RotationSlidersKeepAUnitQuaternion) {
  drag_slider("Beach/Rotation/W", 5000.0f);
  // glm::quat takes w first, so this is the rotation without any turn.
  EXPECT_EQ(transform().rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "W at 1 stays identity";
  drag_slider("Beach/Rotation/X", 5000.0f);
  const glm::quat turned = transform().rotation;
  EXPECT_NEAR(glm::length(turned), 1.0f, 1e-6f);
  EXPECT_GT(turned.x, 0.5f);
  for (const char* slider :
       {"Beach/Rotation/X", "Beach/Rotation/Y", "Beach/Rotation/Z", "Beach/Rotation/W"}) {
    // Each slider in turn is pulled to its lower end, starting from what the one before left
    // behind. A quaternion divided by a length of zero would show as NaN.
    drag_slider(slider, -5000.0f);
    const glm::quat now = transform().rotation;
    EXPECT_FALSE(std::isnan(now.x) || std::isnan(now.y) || std::isnan(now.z) || std::isnan(now.w))
        << slider;
    EXPECT_NEAR(glm::length(now), 1.0f, 1e-5f) << slider;
  }
}

TEST_F(SceneApp, TypedScaleSetsAllThreeAndStoresTheWholeTransform) {
  menu->type_into("Beach/Scale", "2.5");
  EXPECT_EQ(transform().scale, glm::vec3(2.5f));
  EXPECT_EQ(transform().translation, glm::vec3(1.0f, 2.0f, 3.0f));
  const std::string stored = scene_file();
  EXPECT_NE(stored.find("2.5"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"translation\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"rotation\""), std::string::npos) << stored;
}

TEST_F(SceneApp, TypedValuesAreClampedAndANonNumberWritesNothing) {
  struct Case {
    const char* typed;
    float stored;
    int writes;
  };
  // "nan" is no number to store and leaves scale and file alone. 1e39 is beyond the largest float,
  // about 3.4e38, and ends at the maximum of 50; -5 ends at the minimum of 0.1.
  for (const Case& c : {Case{"nan", 1.0f, 0}, Case{"1e39", 50.0f, 1}, Case{"-5", 0.1f, 1}}) {
    SCOPED_TRACE(c.typed);
    // Written straight into the component, past the menu, so each case starts from 1. The frame
    // then shows the slider this value, and emptying the log drops what came before.
    transform().scale = glm::vec3(1.0f);
    frame();
    saves("immersive_scene");
    menu->type_into("Beach/Scale", c.typed);
    EXPECT_EQ(transform().scale, glm::vec3(c.stored));
    EXPECT_EQ(saves("immersive_scene"), (std::pair{c.writes, 0}));
  }
}

TEST_F(SceneApp, AScaleDragWritesOncePerMovedFrame) {
  const RecordedControl& slider = menu->control("Beach/Scale");
  frame(slider.centre());
  frame(slider.centre(), true);
  saves("immersive_scene");
  for (int step = 1; step <= 5; ++step) {
    frame(ImVec2{slider.centre().x + 20.0f * static_cast<float>(step), slider.centre().y}, true);
    EXPECT_EQ(saves("immersive_scene"), (std::pair{1, 0})) << "step " << step;
  }
  // The same place as in the fifth step, 5 × 20 = 100, with the button still down: holding the
  // slider without moving it must not write.
  frame(ImVec2{slider.centre().x + 100.0f, slider.centre().y}, true);
  EXPECT_EQ(saves("immersive_scene"), (std::pair{0, 0})) << "held still";
}

TEST_F(SceneApp, TypedRotationsStayUnitAndAllZeroKeepsTheLastOne) {
  menu->type_into("Beach/Rotation/W", "0.5");
  // The typed 0.5 is the sole part that is not zero, so bringing the quaternion back to length one
  // makes it 1 again.
  EXPECT_EQ(transform().rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "(0, 0, 0, 1) again";
  // X, Y and Z are zero already, so typing 0 for them changes nothing. With W all four would be
  // zero, which has no direction to normalize, and the last good rotation has to stay.
  for (const char* component :
       {"Beach/Rotation/X", "Beach/Rotation/Y", "Beach/Rotation/Z", "Beach/Rotation/W"}) {
    menu->type_into(component, "0");
    const glm::quat now = transform().rotation;
    EXPECT_FALSE(std::isnan(now.x) || std::isnan(now.y) || std::isnan(now.z) || std::isnan(now.w))
        << component;
    EXPECT_NEAR(glm::length(now), 1.0f, 1e-6f) << component;
  }
  EXPECT_EQ(transform().rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// The pages of other features get, through their seams, what the menu hands them.
class SeamApp : public MenuApp {
 protected:
  // The flags are given so that the Passthrough and Hand Tracking sections exist; the pages
  // themselves are replaced by each test's own function.
  SeamApp() : MenuApp(OrvaleArgs{.passthrough_mode = true, .hand_tracking = true}) {}
  MenuPageSeams& seams() { return app.world().resource_mut<MenuPageSeams>(); }
  void open_on(MenuTab tab) {
    ui_state().menu_open = true;
    ui_state().menu_tab = static_cast<std::uint8_t>(tab);
    frame();
  }
};

TEST_F(SeamApp, TheDisplayPageGetsThePanelsButNoSceneEntity) {
  // This entity has a size and a curvature but no material, so the row must still be handed over,
  // with a null pointer in the material's place.
  const engine::Entity panel = app.world().spawn(
      engine::Transform{}, data::VideoRendererInfo{.panel_size = {2.0f, 1.0f}, .curvature = 0.5f});
  app.world().spawn(data::SceneComponent{"Beach"}, engine::Transform{});
  std::vector<engine::Entity> seen;
  seams().display_page = [&](DisplayPageInputs& page) {
    for (DisplayPanelRow& row : page.panels) {
      seen.push_back(row.entity);
      EXPECT_EQ(row.material, nullptr);
      row.info.curvature = 0.25f;  // edited in place
    }
    EXPECT_TRUE(page.key_bindings.key_bindings.contains(
        persistent_resources::InputControllerAction::ToggleMenu));
  };
  open_on(MenuTab::Displays);
  // Opening the section runs one frame, so a single entry also shows that the page is called once
  // per frame.
  EXPECT_EQ(seen, std::vector<engine::Entity>{panel});
  // The row refers to the component in the world: what the page writes into it is there without
  // any copying back.
  EXPECT_EQ(app.world().get<data::VideoRendererInfo>(panel)->curvature, 0.25f);
}

TEST_F(SeamApp, TheGlassesPageOnlyWhileGlassesAreConnected) {
  int drawn = 0;
  seams().glasses_settings_page = [&](GlassesPageInputs& page) {
    ++drawn;
    EXPECT_EQ(page.glass_state.get().name, "remote");
    page.fusion_commands.write(
        common_kvo::FusionCommand{common_kvo::fusion_command::StartCalibration{}});
  };
  open_on(MenuTab::Glasses);
  EXPECT_EQ(drawn, 0);
  EXPECT_NE(find("No glasses connected"), nullptr);
  // Inserting the glasses state between two frames is what connects them; the next frame calls the
  // page and no longer draws the notice.
  app.insert_resource(
      persistent_resources::load_glass_state("remote", platform::base_storage_directory()));
  frame();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(find("No glasses connected"), nullptr);
  // The page writes through the menu's own writer, so its command has to arrive in the app's
  // messages.
  EXPECT_GT(app.world().resource<engine::Messages<common_kvo::FusionCommand>>().size(), 0u);
}

TEST_F(SeamApp, ThePassthroughPageGetsTheSwitchedValueAndKeepsItsCameraCache) {
  std::vector<bool> enabled;
  std::vector<std::size_t> cached;
  seams().passthrough_page = [&](bool on, CameraListCache& cameras,
                                 Persisted<persistent_resources::AppSettings>&) {
    enabled.push_back(on);
    cached.push_back(cameras.size());
    // Filled in the first call alone. A cache made anew for each frame would be empty in the last
    // call as well.
    if (cameras.empty()) cameras.push_back({.name = "cam", .index = 0});
  };
  open_on(MenuTab::Passthrough);
  click("Enable passthrough");
  // One frame for opening and three for the click, each of them calling the page.
  ASSERT_GE(enabled.size(), 3u);
  EXPECT_TRUE(enabled.front());
  // The switch is drawn before the page and its new value handed on at once, so the page does not
  // work with the old one for a frame.
  EXPECT_FALSE(enabled.back()) << "false in the frame of the switch";
  EXPECT_FALSE(settings().passthrough_enabled);
  EXPECT_EQ(cached.front(), 0u);
  EXPECT_EQ(cached.back(), 1u) << "the cache lives from frame to frame";
}

TEST_F(SeamApp, TheHandTrackingAndKeyBindingsPagesGetTheirSettings) {
  int hand_tracking = 0;
  seams().hand_tracking_page = [&](Persisted<persistent_resources::HandTrackingSettings>& page) {
    EXPECT_TRUE(page.is_loaded());
    ++hand_tracking;
  };
  std::uint8_t target = data::kNoCaptureTarget;
  seams().show_key_bindings_page = [&](KeyBindingsPageInputs& page) {
    // The page writes through the reference it was given; the capture_pending() check at the end
    // reads the app's own state and so shows that it was no copy.
    page.ui_state.binding_capture_target = 3;
    target = page.ui_state.binding_capture_target;
    EXPECT_FALSE(page.hot_keys.get().hotkeys.empty());
  };
  open_on(MenuTab::HandTracking);
  EXPECT_EQ(hand_tracking, 1);
  ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::KeyBindings);
  frame();
  EXPECT_EQ(target, 3);
  EXPECT_TRUE(ui_state().capture_pending()) << "the capture fields are the menu's own";
}

}  // namespace
}  // namespace orvale::controller_ui

namespace orvale::controller_ui {
namespace {

// The Passthrough section as the passthrough plugin gives it to the menu, over scripted cameras.
class PassthroughPageApp : public MenuApp {
 protected:
  PassthroughPageApp() : MenuApp(OrvaleArgs{.passthrough_mode = true}) {
    // Two scripted cameras stand in for those of the machine, so the list is the same wherever the
    // test runs. The backend is inserted before the plugin's finish step and the first frame.
    cameras = std::make_shared<hand_detection::testing::ScriptedCameraBackend>(
        std::vector<hand_detection::testing::ScriptedCamera>{
            {.name = "USB Camera", .path = "/dev/video0"},
            {.name = "HD Webcam", .path = "/dev/video1"}});
    app.insert_resource(plugins::passthrough::PassthroughCameraBackend{cameras});
    plugins::passthrough::PassthroughPlugin{}.finish(app);
    ui_state().menu_open = true;
    ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::Passthrough);
    frame();
    frame();
  }
  const RecordedControl* entry(std::string_view text) const {
    for (const RecordedControl& control : menu->controls()) {
      // The entries are recorded while the list is open, so a null result also tells that it is
      // closed.
      if (control.kind == ControlKind::DropDownEntry && control.label == text) return &control;
    }
    return nullptr;
  }
  void open_camera_list() { menu->click("passthrough_camera"); }
  std::shared_ptr<hand_detection::testing::ScriptedCameraBackend> cameras;
};

TEST_F(PassthroughPageApp, ListsTheCamerasAndAChoiceIsStoredAtOnce) {
  EXPECT_EQ(menu->control("passthrough_camera").shown, "usb") << "no uid stored: usb";
  // An older choice by number is put in first, to show that choosing an entry clears it and does
  // not leave two choices that disagree.
  settings().passthrough_camera_id = 4;
  open_camera_list();
  ASSERT_NE(entry("Auto (prefer USB/external)"), nullptr);
  ASSERT_NE(entry("[0] USB Camera (external)"), nullptr);
  ASSERT_NE(entry("[1] HD Webcam"), nullptr);
  saves();
  click(entry("[1] HD Webcam")->centre());
  // The choice is stored as the camera's index in text form, and the field then shows that text.
  EXPECT_EQ(settings().passthrough_camera_uid, std::optional<std::string>("1"));
  EXPECT_EQ(settings().passthrough_camera_id, std::nullopt);
  EXPECT_EQ(saves(), (std::pair{1, 0}));
  frame();
  EXPECT_EQ(menu->control("passthrough_camera").shown, "1");
}

TEST_F(PassthroughPageApp, ATypedSpecIsStoredTrimmedOnEnterOnly) {
  // Copied by value, since the frames that follow record the controls anew.
  const RecordedControl field = menu->control("passthrough_camera_device");
  click(field.centre());
  saves();
  // The caret goes behind the text already in the field, so that the three deletions remove all of
  // it.
  menu->script().press_key(ImGuiKey_End);
  for (int i = 0; i < 3; ++i)  // "usb"
    menu->script().press_key(ImGuiKey_Backspace);
  // The blank at the end is typed on purpose: the stored text below is "2" without it.
  menu->script().type_text("2 ");
  menu->run_script();
  EXPECT_EQ(saves(), (std::pair{0, 0})) << "nothing before Enter";
  EXPECT_EQ(settings().passthrough_camera_uid, std::nullopt);
  menu->script().press_key(ImGuiKey_Enter);
  menu->run_script();
  EXPECT_EQ(settings().passthrough_camera_uid, std::optional<std::string>("2"));
  EXPECT_EQ(saves(), (std::pair{1, 0}));
  EXPECT_EQ(menu->control("passthrough_camera_device").shown, "2");
}

TEST_F(PassthroughPageApp, ATypedSpecIsStoredWhenTheFieldLosesTheKeyboard) {
  click(menu->control("passthrough_camera_device").centre());
  menu->script().press_key(ImGuiKey_End);
  // Nothing is deleted this time, so the digit is added to the "usb" already shown and makes
  // "usb3".
  menu->script().type_text("3");
  menu->run_script();
  EXPECT_EQ(settings().passthrough_camera_uid, std::nullopt);
  // A click on the label beside it takes the keyboard from the field, which stores the text just
  // as Enter does.
  click(menu->control("Or enter index /dev/videoX / usb:").centre());
  EXPECT_EQ(settings().passthrough_camera_uid, std::optional<std::string>("usb3"));
}

TEST_F(PassthroughPageApp, TheFieldOfViewIsStoredAndHeldInItsRange) {
  menu->type_into("Passthrough FOV", "10");
  // 10 is below the range and is raised to its lower end of 45, while 120.5 lies inside and is
  // kept with its fraction.
  EXPECT_EQ(settings().passthrough_fov_angle, 45.0f);
  menu->type_into("Passthrough FOV", "120.5");
  EXPECT_EQ(settings().passthrough_fov_angle, 120.5f);
  EXPECT_NE(menu->control("Passthrough FOV").shown.find("120.5°"), std::string::npos)
      << menu->control("Passthrough FOV").shown;
}

TEST_F(PassthroughPageApp, WithPassthroughOffTheSectionCannotBeOperated) {
  click("Enable passthrough");
  EXPECT_FALSE(settings().passthrough_enabled);
  saves();
  // The click reaches the place of the list but, being disabled, it does not open, so there is
  // nothing to choose and nothing to save.
  open_camera_list();
  EXPECT_EQ(entry("[1] HD Webcam"), nullptr) << "the list does not open";
  EXPECT_EQ(saves(), (std::pair{0, 0}));
}

// The Hand Tracking section as the hand-tracking plugin gives it to the menu.
class HandTrackingPageApp : public MenuApp {
 protected:
  using Settings = persistent_resources::HandTrackingSettings;
  HandTrackingPageApp() : MenuApp(OrvaleArgs{.hand_tracking = true}) {
    plugins::hand_tracking::PassthroughHandTrackingPlugin{}.finish(app);
    ui_state().menu_open = true;
    ui_state().menu_tab = static_cast<std::uint8_t>(MenuTab::HandTracking);
    frame();
    frame();
  }
  const Settings& stored() {
    return app.world().resource<Persisted<persistent_resources::HandTrackingSettings>>().get();
  }
  std::string file() const {
    return orvale::testing::file_text(orvale::testing::storage_under(home.path()) /
                                      "hand_tracking_settings.json");
  }
  std::pair<int, int> file_saves() { return saves("hand_tracking_settings"); }
  // The controls drawn greyed among the section's own.
  std::vector<std::string> greyed() const {
    std::vector<std::string> found;
    for (const char* text : kSection) {
      // Reads the state recorded in the last frame, so a test has to run a frame after a change
      // before it asks.
      if (menu->control(text).disabled) found.emplace_back(text);
    }
    return found;
  }

  // In drawing order, with the switch first and the reset last. The tests rely on this when they
  // cut off both ends to get the controls that are greyed while tracking is off.
  static constexpr std::array<const char*, 12> kSection = {"Enable hand tracking",
                                                           "Thumbs up → recenter",
                                                           "Pinch → click / focus",
                                                           "Point → cursor hover",
                                                           "Victory sign → scroll",
                                                           "Scroll sensitivity",
                                                           "Detector confidence",
                                                           "Landmark score",
                                                           "Brightness scale",
                                                           "Brightness bias",
                                                           "Max hands",
                                                           "Reset hand tracking"};
};

TEST_F(HandTrackingPageApp, TheControlsInOrderWithTheirValuesAndDecimals) {
  std::vector<std::string> drawn;
  for (const RecordedControl& control : menu->controls()) {
    // The recorded controls include those of the menu around the page, such as the section list,
    // so these are passed over first.
    if (std::ranges::find(kSection, control.label) == kSection.end()) continue;
    drawn.push_back(control.kind == ControlKind::Button ? control.label
                                                        : control.label + " " + control.shown);
  }
  EXPECT_EQ(drawn,
            (std::vector<std::string>{
                "Enable hand tracking on", "Thumbs up → recenter on", "Pinch → click / focus on",
                "Point → cursor hover on", "Victory sign → scroll on", "Scroll sensitivity 1.00",
                "Detector confidence 0.65", "Landmark score 0.65", "Brightness scale 1.00",
                "Brightness bias 0.0", "Max hands 2", "Reset hand tracking"}));
  EXPECT_TRUE(greyed().empty());
}

TEST_F(HandTrackingPageApp, HandTrackingOffGreysAllButTheResetWhichSwitchesItOnAgain) {
  click("Enable hand tracking");
  EXPECT_FALSE(stored().enabled);
  EXPECT_EQ(file_saves(), (std::pair{1, 0}));
  frame();
  // The switch has to stay usable to turn tracking on again, and so does the reset, whose defaults
  // include it being on.
  EXPECT_EQ(greyed(), (std::vector<std::string>(kSection.begin() + 1, kSection.end() - 1)));

  click("Pinch → click / focus");
  menu->drag("Max hands", {200.0f, 0.0f}, 4);
  // The whole struct is compared, so a change to any other setting by the click or the drag would
  // show as well.
  EXPECT_EQ(stored(), (Settings{.enabled = false})) << "greyed controls cannot be operated";
  EXPECT_EQ(file_saves(), (std::pair{0, 0}));

  click("Reset hand tracking");
  EXPECT_EQ(stored(), Settings{});
  EXPECT_EQ(file_saves(), (std::pair{1, 0}));
  frame();
  EXPECT_TRUE(greyed().empty());
}

TEST_F(HandTrackingPageApp, VictoryScrollOffGreysTheScrollSensitivityOnly) {
  click("Victory sign → scroll");
  EXPECT_FALSE(stored().victory_scroll_enabled);
  frame();
  EXPECT_EQ(greyed(), std::vector<std::string>{"Scroll sensitivity"});
  menu->type_into("Scroll sensitivity", "2");
  // The value is still its default of 1, although 2 lies inside the slider's range and would
  // otherwise have been stored.
  EXPECT_EQ(stored().victory_scroll_sensitivity, 1.0f);
}

TEST_F(HandTrackingPageApp, ThresholdsAreStoredAsTheSliderFloatWidened) {
  menu->type_into("Detector confidence", "0.7");
  // The slider works in float and the setting is a double, so the nearest float to 0.7 is what
  // gets stored, and the file shows it as 0.699999988079071.
  EXPECT_EQ(stored().detector_conf, static_cast<double>(0.7f));
  EXPECT_NE(file().find("\"detector_conf\": 0.699999988079071,"), std::string::npos) << file();
  menu->type_into("Landmark score", "0.7");
  EXPECT_EQ(stored().min_landmark_score, static_cast<double>(0.7f));
  EXPECT_NE(file().find("\"min_landmark_score\": 0.699999988079071,"), std::string::npos) << file();
}

TEST_F(HandTrackingPageApp, TypedValuesAreHeldInTheirRanges) {
  struct Case {
    const char* slider;
    const char* typed;
    double stored;
    const char* shown;
  };
  // Brings settings of different types to double, so that one table can hold all the expected
  // values.
  const auto value_of = [&](std::string_view slider) -> double {
    const Settings& s = stored();
    if (slider == "Scroll sensitivity") return s.victory_scroll_sensitivity;
    if (slider == "Detector confidence") return s.detector_conf;
    if (slider == "Landmark score") return s.min_landmark_score;
    if (slider == "Brightness scale") return s.brightness_scale;
    if (slider == "Brightness bias") return s.brightness_bias;
    return static_cast<double>(s.max_detections);
  };
  // The fractions carry an f because what is stored is the float from the slider. The shown text
  // is rounded and the stored value is not: 2.345 as a float lies just above the middle and reads
  // 2.35, and 12.34 reads 12.3.
  const Case cases[] = {
      {"Scroll sensitivity", "0.1", 0.25, "0.25"},
      {"Scroll sensitivity", "5", 3.0, "3.00"},
      {"Detector confidence", "0", 0.1f, "0.10"},
      {"Landmark score", "1", 0.95f, "0.95"},
      {"Brightness scale", "0.5", 1.0, "1.00"},  // it only brightens
      {"Brightness scale", "2.345", 2.345f, "2.35"},
      {"Brightness bias", "-5", 0.0, "0.0"},  // it only adds
      {"Brightness bias", "100", 60.0, "60.0"},
      {"Brightness bias", "12.34", 12.34f, "12.3"},
      {"Max hands", "7", 4.0, "4"},
      {"Max hands", "0", 1.0, "1"},
      {"Max hands", "3", 3.0, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} typed {}", c.slider, c.typed));
    menu->type_into(c.slider, c.typed);
    EXPECT_EQ(value_of(c.slider), c.stored);
    EXPECT_EQ(menu->control(c.slider).shown, c.shown);
  }
}

TEST_F(HandTrackingPageApp, MaxHandsOffersTheWholeNumbersOneToFourOnly) {
  std::set<std::uint64_t> seen;
  menu->type_into("Max hands", "1");
  const RecordedControl slider = menu->control("Max hands");
  // Clicks every 7 pixels, from 20 before the slider to 20 behind it. The places outside check
  // that a miss stores nothing odd, and the set gathers whatever whole numbers the places inside
  // give.
  for (float x = slider.min.x - 20.0f; x <= slider.max.x + 20.0f; x += 7.0f) {
    click(ImVec2{x, slider.centre().y});
    seen.insert(stored().max_detections);
  }
  EXPECT_EQ(seen, (std::set<std::uint64_t>{1, 2, 3, 4}));
}

TEST_F(HandTrackingPageApp, ResetWritesExactlyTheDefaults) {
  const std::string defaults = file();
  // Makes sure that the file starts with the plain 0.65. A default passed through a float would be
  // written with a longer fraction, and the comparison of the two files below would then prove
  // less.
  ASSERT_NE(defaults.find("\"detector_conf\": 0.65,"), std::string::npos) << defaults;
  click("Thumbs up → recenter");
  click("Victory sign → scroll");
  menu->type_into("Detector confidence", "0.8");
  menu->type_into("Brightness bias", "20");
  menu->type_into("Max hands", "4");
  ASSERT_NE(file(), defaults);
  // Drops the saves of the five edits above, so that the reset is seen to write once and not once
  // per setting.
  file_saves();
  click("Reset hand tracking");
  EXPECT_EQ(stored(), Settings{});
  EXPECT_EQ(file(), defaults);
  EXPECT_EQ(file_saves(), (std::pair{1, 0}));
}

TEST(TrimWhiteSpace, UnicodeBlanksAtBothEnds) {
  EXPECT_EQ(trim_white_space(" \t2 \n"), "2");
  // A no-break space and an ideographic space: blanks that a test for ASCII white space would
  // leave in place.
  EXPECT_EQ(trim_white_space("\u00a0/dev/video1\u3000"), "/dev/video1");
  // Blanks inside the text are part of it and stay; a text of nothing but blanks becomes empty.
  EXPECT_EQ(trim_white_space("usb 2"), "usb 2");
  EXPECT_EQ(trim_white_space("  "), "");
}

}  // namespace
}  // namespace orvale::controller_ui
