// The Glasses section as the menu draws it, over the glasses manager and a scripted bridge on a
// manual clock: brightness and film commands through the manager, the field of view through its
// trigger, the sensitivities and the axis pairing saved and acting on the head's turn.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "ar_driver_utils/euler_yxz.h"
#include "data/curved_panel_mesh.h"
#include "glasses_page_app.h"

namespace orvale::controller_ui {
namespace {

using namespace testing;
using common_kvo::AxisPair;

// The leading :: is needed because a plain `testing` here finds the harness's own namespace before
// GoogleTest's. Each test gets a new app, bridge and temporary storage folder, so saved settings
// do not carry over.
class GlassesPageApp : public ::testing::Test, public GlassesPageHarness {};

TEST_F(GlassesPageApp, TheControlsInOrder) {
  connect();
  std::vector<std::string> drawn;
  bool header = false;
  for (const RecordedControl& control : menu->controls()) {
    // Controls drawn before the section's header are skipped. From there on, switches and sliders
    // are noted with their value and buttons by path alone, so the list pins both the order and
    // the defaults.
    header |= control.label == "Glasses: test";
    if (!header) continue;
    if (control.kind == ControlKind::Switch || control.kind == ControlKind::Slider)
      drawn.push_back(control.path + " " + control.shown);
    else if (control.kind == ControlKind::Button)
      drawn.push_back(control.path);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{
                       "Pause 3dof off", "Pause 6dof off", "brightness/ 0",
                       "Auto Electrochromic Film off", "fov/ 25.0°", "fov/🔄", "yaw/ 1.00",
                       "yaw/Invert off", "pitch/ 1.00", "pitch/Invert off", "roll/ 1.00",
                       "roll/Invert off", "All axes 1.00", "6DOF Sensitivity 5.00", "Calibrate"}));
  EXPECT_NE(menu->find("Position tracking: waiting for 6DOF data from glasses"), nullptr);
  EXPECT_EQ(menu->labels(ControlKind::Link),
            (std::vector<std::string>{"yaw → yaw", "pitch → pitch", "roll → roll"}));
}

// Follows one edit along its path: the typed 7.5 is rounded to 8, queued once as a command, then
// held back before it goes to the bridge.
TEST_F(GlassesPageApp, ATypedBrightnessReachesTheBridgeOnceRoundedAfterTheGate) {
  connect();
  // Drops what connecting sent and queued, so that the first entry below is the edit's.
  sent();
  queued().clear();
  type_into("brightness/", "7.5");
  EXPECT_EQ(runtime().brightness_level, 8);
  const FusionCommand eight = fc::ApplyGlassSetting{common_kvo::glass_setting::Brightness{8}};
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].second, eight);
  const std::vector<FusionCommand> commands = sent_within_frames();
  EXPECT_EQ(commands, std::vector<FusionCommand>{eight});
  // At least 0.12 seconds of the manual clock must lie between queueing and arrival. The 1e-9
  // allows for rounding in the summed frame times.
  EXPECT_GE(now() - queued()[0].first, 0.12 - 1e-9);
  frames(30);
  EXPECT_TRUE(sent().empty()) << "exactly one";

  type_into("brightness/", "8.2");  // rounds to the level it has
  frames(30);
  EXPECT_TRUE(sent().empty());
  // Held at 10, the maximum that connect() reported for brightness.
  type_into("brightness/", "15");
  EXPECT_EQ(runtime().brightness_level, 10);
}

// Brightness counts as supported here, but a slider cannot be drawn without its upper end, so the
// whole section is left out while the film's switch stays.
TEST_F(GlassesPageApp, BrightnessWithoutARangeHasNoSection) {
  connect(std::nullopt);
  EXPECT_TRUE(runtime().brightness_supported);
  EXPECT_EQ(menu->find("Brightness"), nullptr);
  EXPECT_EQ(menu->find("brightness/"), nullptr);
  EXPECT_NE(menu->find("Auto Electrochromic Film"), nullptr);
}

// The clicks alternate on and off. Switching on asks the glasses for the film's level; what
// switching off sends depends on whether the film was dimmed and on which level is known.
TEST_F(GlassesPageApp, TheFilmSwitchReadsTheFilmAndRestoresItWhenDimmed) {
  connect();
  sent();
  click("Auto Electrochromic Film");
  EXPECT_TRUE(glass_state().auto_electrochromic_film);
  EXPECT_NE(state_file().find("\"auto_electrochromic_film\": true"), std::string::npos)
      << state_file();
  EXPECT_EQ(sent_within_frames(),
            std::vector<FusionCommand>{fc::ReadGlassSetting{GlassSettingKind::ElectrochromicFilm}});

  // Off while not dimmed: nothing more.
  runtime().film_auto_dimmed = false;
  app.world().resource_mut<data::AppState>().panels_in_view = true;
  click("Auto Electrochromic Film");
  frames(30);
  EXPECT_TRUE(sent().empty());

  // Off while dimmed: the value to restore.
  click("Auto Electrochromic Film");
  // Takes away the read that switching on sends, so the comparison after the next click sees the
  // restore alone.
  sent_within_frames();
  runtime().film_auto_dimmed = true;
  runtime().film_level_restore = 4;
  click("Auto Electrochromic Film");
  EXPECT_FALSE(runtime().film_auto_dimmed);
  // The level is noted as current at the click, before the command has gone out to the bridge.
  EXPECT_EQ(runtime().film_level_current, std::uint8_t{4});
  EXPECT_EQ(sent_within_frames(), std::vector<FusionCommand>{fc::ApplyGlassSetting{
                                      common_kvo::glass_setting::ElectrochromicFilm{4}}});

  // Off while dimmed with nothing known: no command, but no longer dimmed.
  click("Auto Electrochromic Film");
  sent_within_frames();
  runtime().film_auto_dimmed = true;
  // Both the level to restore and the reported one are cleared, leaving no value to send. The
  // dimmed flag must still go down, or the film would count as dimmed with its automatic switched
  // off.
  runtime().film_level_restore.reset();
  runtime().film_level_reported.reset();
  click("Auto Electrochromic Film");
  EXPECT_FALSE(runtime().film_auto_dimmed);
  frames(30);
  EXPECT_TRUE(sent().empty());
}

TEST_F(GlassesPageApp, TheFieldOfViewGoesThroughItsTrigger) {
  auto& meshes = app.world().resource_mut<engine::Assets<engine::Mesh>>();
  std::vector<engine::Entity> panels;
  for (std::uint32_t id : {1u, 2u}) {
    panels.push_back(app.world().spawn(
        engine::Transform::from_xyz(static_cast<float>(id) * 4.0f, 0.0f, -5.0f),
        data::VideoRendererInfo{
            .rendering_window = display_1080p(id),
            .mesh = meshes.add(data::build_curved_panel_mesh(3.3333335f, 1.8750001f, 0.0f)),
            .panel_size = {3.3333335f, 1.8750001f}}));
  }
  connect();
  // Cleared after connecting, so that the last message below stems from the edit.
  to_ui().clear();
  type_into("fov/", "50");
  for (engine::Entity panel : panels) {
    const glm::vec2 size = app.world().get<data::VideoRendererInfo>(panel)->panel_size;
    EXPECT_NEAR(size.x, 6.666667f, 1e-5f);
    EXPECT_NEAR(size.y, 3.75f, 1e-5f);
  }
  EXPECT_EQ(
      app.world().resource<Persisted<persistent_resources::AppSettings>>().get().camera_fov_angle,
      50.0f);
  ASSERT_FALSE(to_ui().empty());
  const auto* changed = std::get_if<cm::GlassesSettingsChanged>(&to_ui().back());
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->update.camera_fov, 50.0f);
  EXPECT_EQ(changed->update.glass_state, glass_state());
  EXPECT_EQ(menu->control("fov/").shown, "50.0°");

  click("fov/🔄");
  // The button goes through the same path, so the angle used for the layout returns to 25 and not
  // just the number shown.
  EXPECT_EQ(app.world().resource<plugins::rendering_window_manager::LaidOutFov>().degrees, 25.0f);
  EXPECT_EQ(menu->control("fov/").shown, "25.0°");
}

class GlassesPageLinked : public ::testing::Test, public GlassesPageHarness {
 protected:
  GlassesPageLinked() : GlassesPageHarness(nullptr, true) {}
};

TEST_F(GlassesPageLinked, TheUiHostReadsTheNewFieldOfView) {
  connect();
  // The engine links up while frames run, so frames are drawn until it is waiting. The 400 bound
  // the wait, and the assertion after the loop then reports a missing link.
  for (int frame = 0; frame < 400 && !host->has_waiting_engine(); ++frame)
    menu->frame();
  ASSERT_TRUE(host->accept_engine());
  type_into("fov/", "50");
  std::string line;
  // Other messages may come first and are skipped. A frame is drawn before each read to let the
  // engine send, and an empty line ends the test instead of looping forever.
  while (line.find("GlassesSettingsChanged") == std::string::npos) {
    menu->frame();
    line = host->read_line();
    ASSERT_FALSE(line.empty()) << "no GlassesSettingsChanged";
  }
  EXPECT_NE(line.find(R"("camera_fov":50.0)"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("name":"test")"), std::string::npos) << line;
}

TEST_F(GlassesPageApp, AllAxesSetsTheThreeSensitivitiesSavedAndReported) {
  connect();
  to_ui().clear();
  type_into("All axes", "2");
  const common_kvo::GlassStatePersistent& state = glass_state();
  EXPECT_EQ(state.glasses_sensitivity, 2.0f);
  EXPECT_EQ(state.yaw_sensitivity, 2.0f);
  EXPECT_EQ(state.pitch_sensitivity, 2.0f);
  EXPECT_EQ(state.roll_sensitivity, 2.0f);
  const std::string file = state_file();
  for (const char* field : {"\"yaw_sensitivity\": 2.0", "\"pitch_sensitivity\": 2.0",
                            "\"roll_sensitivity\": 2.0", "\"glasses_sensitivity\": 2.0"})
    EXPECT_NE(file.find(field), std::string::npos) << field << "\n" << file;
  // One edit changes four fields but sends a single message, which already holds all of the new
  // values.
  ASSERT_EQ(to_ui().size(), 1u);
  EXPECT_EQ(std::get<cm::GlassesSettingsChanged>(to_ui()[0]).update.glass_state, state);
  // The yaw slider is drawn above "All axes", so it can show a value set there only from the
  // following frame on.
  menu->frame();
  EXPECT_EQ(menu->control("yaw/").shown, "2.00");
}

// Only the fields the UI host shows are reported; every edit is saved.
TEST_F(GlassesPageApp, SavedEditsAndTheOnesReported) {
  connect();
  struct Case {
    const char* control;
    const char* typed;  // null: a click
    bool reported;
  };
  const Case cases[] = {{"Pause 3dof", nullptr, true},
                        {"Pause 6dof", nullptr, false},
                        {"yaw/", "3", true},
                        {"yaw/Invert", nullptr, false},
                        {"pitch/", "0.5", true},
                        {"pitch/Invert", nullptr, false},
                        {"roll/", "4", true},
                        {"roll/Invert", nullptr, false},
                        {"6DOF Sensitivity", "12.5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    to_ui().clear();
    // Taken anew for each case, so a difference proves that this very edit was saved. Each case
    // changes a field of its own, which is why the file's text must differ.
    const std::string before = state_file();
    if (c.typed != nullptr) {
      type_into(c.control, c.typed);
    } else {
      click(c.control);
    }
    EXPECT_NE(state_file(), before) << "saved";
    EXPECT_EQ(to_ui().size(), c.reported ? 1u : 0u);
  }
  // Checked after all the edits, so one that overwrote an earlier field would show here.
  const common_kvo::GlassStatePersistent& state = glass_state();
  EXPECT_TRUE(state.pause_3dof && state.pause_6dof && state.invert_yaw && state.invert_pitch &&
              state.invert_roll);
  EXPECT_EQ(state.yaw_sensitivity, 3.0f);
  EXPECT_EQ(state.pitch_sensitivity, 0.5f);
  EXPECT_EQ(state.roll_sensitivity, 4.0f);
  EXPECT_EQ(state.six_dof_sensitivity, 12.5f);
}

TEST_F(GlassesPageApp, TheCalibrationControlsFollowTheManager) {
  connect();
  sent();
  click("Calibrate");
  EXPECT_EQ(sent_within_frames(), std::vector<FusionCommand>{fc::StartCalibration{}});
  // The click only sends the command. The view changes when the glasses report that calibration
  // has started, so until then the button stays.
  EXPECT_NE(menu->find("Calibrate"), nullptr) << "the view waits for the manager";

  send({fe::CalibrationStarted{true}});
  send({fe::CalibrationProgress{0.5f}});
  menu->frame();
  EXPECT_EQ(menu->find("Calibrate"), nullptr);
  EXPECT_EQ(menu->find("Reset Calibration"), nullptr);
  EXPECT_EQ(menu->find("Press space as shortcut to calibrate"), nullptr);
  EXPECT_NE(menu->find("🔄 Calibrating... Keep glasses still!"), nullptr);
  EXPECT_NE(menu->find("Progress"), nullptr);
  click("Stop Calibration");
  EXPECT_EQ(sent_within_frames(), std::vector<FusionCommand>{fc::StopCalibration{}});

  // The same event with false ends the calibration. The calibrated flag is then set by hand, which
  // brings up the reset button.
  send({fe::CalibrationStarted{false}});
  runtime().calibrated = true;
  menu->frame();
  click("Reset Calibration");
  EXPECT_EQ(sent_within_frames(), std::vector<FusionCommand>{fc::ResetCalibration{}});
  EXPECT_NE(menu->find("Press space as shortcut to calibrate"), nullptr);
  EXPECT_NE(menu->find("6. Apply calibration when satisfied"), nullptr);

  // A position of zero still counts as tracking: what matters is that there is a position, not
  // where it is.
  runtime().six_dof_position = glm::vec3(0.0f);
  menu->frame();
  EXPECT_NE(menu->find("Position tracking: active"), nullptr);
  EXPECT_EQ(menu->find("Position tracking: waiting for 6DOF data from glasses"), nullptr);
}

// A new link of a camera axis replaces its old one, which alone would act.
TEST_F(GlassesPageApp, CameraYawLinkedToGlassesPitchYawsTheCameraWithAPitch) {
  connect();
  // A link is made in two clicks, the camera's axis first and then the glasses' one.
  click("glasses_axis_pairing/Camera/Yaw");
  click("glasses_axis_pairing/Glasses/Pitch");
  // The new pair takes the place of yaw → yaw at the front of the list, and the other two stay as
  // they were.
  const std::vector<AxisPair> linked{{"yaw", "pitch"}, {"pitch", "pitch"}, {"roll", "roll"}};
  EXPECT_EQ(glass_state().axis_pairs, linked);
  EXPECT_NE(state_file().find(R"([
      "yaw",
      "pitch"
    ])"),
            std::string::npos)
      << state_file();

  // A turn of 10° about the x axis is pure pitch. Through yaw → pitch it turns the camera's yaw by
  // 10°, and through the remaining pitch → pitch its pitch by 10° too.
  send({fe::UpdateImu{glm::angleAxis(10.0f * kDegree, glm::vec3(1, 0, 0)), std::nullopt}});
  menu->frame();
  const ar_driver_utils::YawPitchRoll turned =
      ar_driver_utils::euler_yxz(app.world().get<engine::Transform>(camera)->rotation);
  EXPECT_NEAR(turned.yaw / kDegree, 10.0f, 1e-3f);
  EXPECT_NEAR(turned.pitch / kDegree, 10.0f, 1e-3f);

  // A click on a link removes it; a right option without a picked left one links nothing.
  menu->frame();
  click("glasses_axis_pairing/yaw → pitch");
  EXPECT_EQ(glass_state().axis_pairs,
            (std::vector<AxisPair>{{"pitch", "pitch"}, {"roll", "roll"}}));
  menu->frame();
  // The earlier picks were used up by the link, so no camera axis is waiting and the list keeps
  // its two pairs.
  click("glasses_axis_pairing/Glasses/Yaw");
  EXPECT_EQ(glass_state().axis_pairs.size(), 2u);
}

TEST_F(GlassesPageApp, AnEmptyPairListShowsTheDefaultsAndIsNotSaved) {
  connect();
  glass_state().axis_pairs.clear();
  (void)app.world().resource_mut<GlassState>().persist();
  // Taken after the empty list was written to the file, so it is the state that must survive the
  // next frames.
  const std::string before = state_file();
  frames(3);
  // The defaults are filled in memory by drawing the page, while the unchanged file below shows
  // that merely looking at it saves nothing.
  EXPECT_EQ(glass_state().axis_pairs, common_kvo::default_axis_pairs());
  EXPECT_EQ(menu->labels(ControlKind::Link).size(), 3u);
  EXPECT_EQ(state_file(), before);
}

}  // namespace
}  // namespace orvale::controller_ui
