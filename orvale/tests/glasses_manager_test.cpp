// The glasses manager over a scripted bridge: connection and the per-glasses state, calibration
// progress, the camera following the head (turn and position), and the automatic film.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "ar_driver_utils/euler_yxz.h"
#include "engine_window/screen_text.h"
#include "glasses_fixture.h"
#include "plugins/glasses_manager/screen_visibility.h"

namespace orvale::plugins::glasses_manager {
namespace {

namespace fe = common_kvo::fusion_event;
namespace fc = common_kvo::fusion_command;
namespace cm = ipc_messages::client_message;
using common_kvo::FusionEvent;

// Multiply by this to get radians, divide by it to get back to degrees.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

glm::quat yaw(float degrees) {
  return glm::angleAxis(degrees * kDegree, glm::vec3(0, 1, 0));
}

// Reads the yaw out of the rotation's Y-X-Z angles, so the checks can compare plain degrees with
// what yaw() put in.
float camera_yaw_degrees(const engine::Transform& camera) {
  return ar_driver_utils::euler_yxz(camera.rotation).yaw / kDegree;
}

class GlassesManager : public testing::GlassesScene {
 protected:
  // Returns the text of every matching entity, not just the first, so a second progress text would
  // show up as an extra element.
  std::vector<std::string> progress_texts() {
    std::vector<std::string> texts;
    for (const engine_window::ScreenText& text :
         app.world().query<const engine_window::ScreenText&, engine::With<CalibrationProgress>>())
      texts.push_back(text.text);
    return texts;
  }
};

TEST_F(GlassesManager, AConnectLoadsTheStateFileAndADisconnectDropsIt) {
  const std::string out = step({fe::GlassConnected{"XREAL Air 2"}});
  EXPECT_NE(out.find("Glasses local state: GlassStatePersistent { name: \"XREAL Air 2\""),
            std::string::npos)
      << out;
  EXPECT_EQ(seen().popups, std::vector<std::string>{"Glasses connected"});
  // The file name comes from the glasses' name in lower case with underscores: "XREAL Air 2" gives
  // xreal_air_2.
  EXPECT_TRUE(std::filesystem::exists(home.path() / "tarn_xr" / "storage" /
                                      "glasses_state_xreal_air_2.json"));
  // The file is there after the first step, but the state resource is looked up one step later, as
  // in connect().
  step();
  ASSERT_TRUE(has_glass_state());
  EXPECT_EQ(glass_state().name, "XREAL Air 2");

  // A second connect is skipped alone: the disconnect behind it in the same step still acts.
  runtime().calibrated = true;
  // The whole output is compared, so a second load of the state would fail here through its extra
  // line.
  const std::string both =
      step({fe::GlassConnected{"XREAL Air 2"}, fe::GlassDisconnected{"XREAL Air 2"}});
  EXPECT_EQ(both, "No need to spawn glasses local state\nGlasses disconnected: XREAL Air 2\n");
  step();
  EXPECT_FALSE(has_glass_state());
  // The calibrated flag was set above so that this comparison with a default runtime proves a
  // reset.
  EXPECT_EQ(runtime(), data::GlassStateRuntime{});
  EXPECT_EQ(seen().popups.back(), "Glasses disconnected");
}

TEST_F(GlassesManager, AConnectAndADisconnectInOneStepLeaveNoState) {
  step({fe::GlassConnected{"Remote"}, fe::GlassDisconnected{"Remote"}});
  // The extra step gives a state insertion left over from the connect the time to land, which
  // would fail the check.
  step();
  EXPECT_FALSE(has_glass_state());
}

TEST_F(GlassesManager, CalibrationProgressShowsInOneTextAndTellsTheUiHostOnce) {
  connect();
  // The start is sent twice on purpose: the repeat must add neither a second text nor a second
  // message.
  step({fe::CalibrationStarted{true}});
  step({fe::CalibrationStarted{true}});
  EXPECT_EQ(progress_texts(), std::vector<std::string>{"Calibrating 0%"});
  // The percentage is held to 0 to 255: 0.5 gives 50, -1.0 would give -100 and shows 0, and 3.0
  // would give 300 and shows 255.
  const struct {
    float progress;
    const char* text;
  } cases[] = {{0.5f, "Calibrating 50%"},
               {1.0f, "Calibrating 100%"},
               {-1.0f, "Calibrating 0%"},
               {3.0f, "Calibrating 255%"}};
  for (const auto& c : cases) {
    step({fe::CalibrationProgress{c.progress}});
    EXPECT_EQ(progress_texts(), std::vector<std::string>{c.text}) << c.progress;
    // The runtime keeps the number as it was received; the limits apply to the shown text alone.
    EXPECT_EQ(runtime().calibration_progress, c.progress);
  }
  step({fe::CalibrationStarted{false}});
  step({fe::CalibrationStarted{false}});
  EXPECT_TRUE(progress_texts().empty());
  EXPECT_EQ(runtime().calibration_progress, std::nullopt);
  // Four start and stop events and four progress events leave exactly two messages, one for each
  // change of state.
  EXPECT_EQ(seen().to_ui, (std::vector<ipc_messages::ClientMessage>{cm::CalibrationStarted{},
                                                                    cm::CalibrationComplete{}}));
}

TEST_F(GlassesManager, OtherEventsReachTheUserAndTheUiHost) {
  connect();
  // Drops the "Glasses connected" popup that connect() caused, so the lists below can be compared
  // whole.
  seen().popups.clear();
  EXPECT_EQ(step({fe::Calibrated{false}}), "Glasses calibrated: false\n");
  const fe::VitureStatReport report{true, "ok"};
  step({report, fe::Error{"The glasses stopped"}});
  EXPECT_EQ(seen().popups, (std::vector<std::string>{
                               "Glasses not calibrated, please calibrate them on a flat surface",
                               "The glasses stopped"}));
  // The report is passed on complete, as a fusion event. The calibration result and the error
  // become popups and add nothing to this list.
  EXPECT_EQ(seen().to_ui,
            std::vector<ipc_messages::ClientMessage>{cm::GlassesFusionEvent{FusionEvent(report)}});

  step({fe::SupportedGlassSettings{{{common_kvo::GlassSettingKind::ElectrochromicFilm, 300},
                                    {common_kvo::GlassSettingKind::Brightness, std::nullopt}}}});
  EXPECT_TRUE(runtime().film_supported);
  // The level wraps instead of stopping at the top: 300 - 256 = 44. The calibration percentage
  // above behaves differently and stops at 255.
  EXPECT_EQ(runtime().film_level_reported, std::uint8_t{44}) << "300 cut to 8 bits";
  EXPECT_TRUE(runtime().brightness_supported);
  // A setting listed without a value counts as supported, with its level left unknown.
  EXPECT_EQ(runtime().brightness_reported, std::nullopt);
}

TEST_F(GlassesManager, CommandsGoToTheBridgeAndSettingsThroughTheGate) {
  auto& commands = app.world().resource_mut<engine::Messages<common_kvo::FusionCommand>>();
  commands.write(fc::Recenter{});
  commands.write(fc::ApplyGlassSetting{common_kvo::glass_setting::Brightness{4}});
  EXPECT_EQ(step(), "Sending fusion command: Recenter\n");
  // Both commands were written before the same step, yet just the recenter has arrived: the
  // setting is waiting in the gate.
  EXPECT_EQ(sent_to_bridge(), std::vector<common_kvo::FusionCommand>{fc::Recenter{}});
  const double queued_at = now();
  std::string out;
  // This relies on sent_to_bridge() handing out each command once. The recenter was taken above,
  // so a non-empty result means the setting. The time limit ends the loop if it does not come.
  while (sent_to_bridge().empty() && now() < 1.0)
    out = step();
  // The small slack absorbs rounding in the sum of the frame times.
  EXPECT_GE(now() - queued_at, 0.12 - 1e-9);
  EXPECT_EQ(out, "Sending fusion command: ApplyGlassSetting(Brightness(4))\n");
}

TEST_F(GlassesManager, TheHeadTurnsTheCameraThroughTheGlassesState) {
  step({fe::UpdateImu{yaw(10), std::nullopt}});
  EXPECT_NEAR(camera_yaw_degrees(camera_transform()), 0.0f, 1e-4f) << "no glasses state yet";
  connect();
  step({fe::UpdateImu{yaw(10), std::nullopt}});
  EXPECT_NEAR(camera_yaw_degrees(camera_transform()), 10.0f, 1e-3f);
  glass_state().yaw_sensitivity = 2.0f;
  // The same pose now gives 10 * 2 = 20 degrees, so the sensitivity scales the head's angle and
  // not its change since the last pose, which is zero here.
  step({fe::UpdateImu{yaw(10), std::nullopt}});
  EXPECT_NEAR(camera_yaw_degrees(camera_transform()), 20.0f, 1e-3f);

  // Paused: the camera stays, and every event is still taken from the bridge each step (a
  // channel left full refuses the next burst).
  glass_state().pause_3dof = true;
  for (int i = 0; i < 3; ++i) {
    std::vector<FusionEvent> burst;
    // One place is left for the error, so poses and error together fill the channel exactly. If a
    // paused step left events behind, the next round's burst would not fit.
    for (std::size_t n = 0; n + 1 < ar_bridge::kEventCapacity; ++n)
      burst.push_back(fe::UpdateImu{yaw(static_cast<float>(n)), std::nullopt});
    burst.push_back(fe::Error{"behind the poses"});
    step(std::move(burst));
  }
  EXPECT_NEAR(camera_yaw_degrees(camera_transform()), 20.0f, 1e-3f);
  // The error sits behind all the poses, so its popup proves that the whole burst was read.
  EXPECT_EQ(seen().popups.back(), "behind the poses");
}

TEST_F(GlassesManager, PositionsMoveTheCameraFromTheFirstSample) {
  // Starting away from the origin shows that positions are added to the camera's own place instead
  // of replacing it.
  camera_transform().translation = {1, 2, 3};
  connect();
  glass_state().six_dof_sensitivity = 1.0f;
  seen().popups.clear();
  // The first position becomes the reference, so the camera does not jump by 0.5.
  step({fe::UpdateImu{glm::quat(1, 0, 0, 0), glm::vec3(0.5f, 0, 0)}});
  EXPECT_EQ(camera_transform().translation, glm::vec3(1, 2, 3));
  EXPECT_EQ(seen().popups, std::vector<std::string>{"6dof tracking activated"});
  // The movement counts from the reference: 0.6 - 0.5 = 0.1, times a sensitivity of 1, takes x
  // from 1 to 1.1.
  step({fe::UpdateImu{glm::quat(1, 0, 0, 0), glm::vec3(0.6f, 0, 0)}});
  EXPECT_NEAR(camera_transform().translation.x, 1.1f, 1e-5f);

  // Pausing positions leaves turning on: the jump to 5.0 is ignored, while the yaw of 30 degrees
  // in the same event is applied.
  glass_state().pause_6dof = true;
  step({fe::UpdateImu{yaw(30), glm::vec3(5.0f, 0, 0)}});
  EXPECT_NEAR(camera_transform().translation.x, 1.1f, 1e-5f);
  EXPECT_NEAR(camera_yaw_degrees(camera_transform()), 30.0f, 1e-3f);
}

// One panel in front of the camera; a yaw of 180 degrees leaves it behind.
TEST_F(GlassesManager, TheFilmDimsOnceNoPanelIsInViewAndComesBack) {
  auto& meshes = app.world().resource_mut<engine::Assets<engine::Mesh>>();
  app.world().spawn(data::GpuVideoRenderer{},
                    engine::Mesh3d{meshes.add(engine::Mesh::rectangle(1, 1))},
                    engine::Transform::from_xyz(0, 0, -5));
  connect();
  glass_state().auto_electrochromic_film = true;
  // The first event marks the film as supported, and both carry level 5, which is the level the
  // test later expects back.
  step({fe::SupportedGlassSettings{{{common_kvo::GlassSettingKind::ElectrochromicFilm, 5}}},
        fe::GlassSetting{common_kvo::glass_setting::ElectrochromicFilm{5}}});
  // Returns a copy read at the time of the call, so the loops below see the state of the latest
  // frame.
  const auto app_state = [&] { return app.world().resource<data::AppState>(); };
  // Long in view: the restore of 5 is a value the glasses hold, so nothing is sent.
  for (int i = 0; i < 30; ++i)
    step();
  ASSERT_TRUE(app_state().panels_in_view);
  EXPECT_TRUE(sent_to_bridge().empty());
  // This list holds commands as they were written, before the gate. Clearing it lets the size
  // check below count the dimming command alone.
  seen().queued.clear();

  const auto film = [](std::uint8_t level) -> common_kvo::FusionCommand {
    return fc::ApplyGlassSetting{common_kvo::glass_setting::ElectrochromicFilm{level}};
  };
  // Turned away: steps until the panels count as out of view.
  step({fe::UpdateImu{yaw(180), std::nullopt}});
  while (app_state().panels_in_view)
    step();
  // The frame that first counted the panels as out of view; the hold is measured from here.
  const double out_since = now();
  EXPECT_TRUE(app_state().show_recenter_hint);
  while (seen().queued.empty() && now() < out_since + 1.0)
    step();
  ASSERT_EQ(seen().queued.size(), 1u);
  EXPECT_EQ(seen().queued[0].second, film(0));
  // The command must not come before the hold has passed, and the 0.02 s above it leaves room for
  // the frame grid.
  EXPECT_GE(seen().queued[0].first - out_since, kFilmHold - 1e-9);
  EXPECT_LT(seen().queued[0].first - out_since, kFilmHold + 0.02);
  const double queued_at = seen().queued[0].first;
  std::vector<common_kvo::FusionCommand> sent;
  while (now() < queued_at + 1.0) {
    // The commands are kept in a variable because asking again would not return them, and the loop
    // stops before another step so that now() is still the frame of their arrival.
    sent = sent_to_bridge();
    if (!sent.empty()) break;
    step();
  }
  EXPECT_EQ(sent, std::vector<common_kvo::FusionCommand>{film(0)});
  // The gate's hold comes on top of the film's: the glasses get the command at least kFilmHold +
  // 0.12 s after the panels left the view.
  EXPECT_GE(now() - queued_at, 0.12 - 1e-9);
  // A report while dimmed does not replace the level to restore.
  step({fe::GlassSetting{common_kvo::glass_setting::ElectrochromicFilm{0}}});
  EXPECT_EQ(runtime().film_level_restore, std::uint8_t{5});
  EXPECT_TRUE(runtime().film_auto_dimmed);

  // Back in view for 0.2 s, then away again: nothing.
  const auto frames_for = [](double seconds) {
    return static_cast<int>(
        seconds / std::chrono::duration<double>(engine::FixedTime::kDefaultTimestep).count());
  };
  seen().queued.clear();
  step({fe::UpdateImu{yaw(0), std::nullopt}});
  while (!app_state().panels_in_view)
    step();
  // One frame fewer, because the frame that ended the loop above already had the panels in view.
  for (int i = 0; i < frames_for(0.2) - 1; ++i)
    step();
  step({fe::UpdateImu{yaw(180), std::nullopt}});
  // The film is still dimmed, so turning away again calls for no command. The wait gives a restore
  // wrongly left running the time to appear.
  for (int i = 0; i < frames_for(0.5); ++i)
    step();
  EXPECT_TRUE(seen().queued.empty());

  // Back for good: 5 again.
  step({fe::UpdateImu{yaw(0), std::nullopt}});
  // The limit counts from the dimming command, not from this turn back.
  while (seen().queued.empty() && now() < queued_at + 3.0)
    step();
  ASSERT_EQ(seen().queued.size(), 1u);
  EXPECT_EQ(seen().queued[0].second, film(5));
  EXPECT_FALSE(runtime().film_auto_dimmed);
}

}  // namespace
}  // namespace orvale::plugins::glasses_manager
