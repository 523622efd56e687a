/*
 * Drives the functions that apply, report and reset glasses settings, with recorders in place of
 * the command and message receivers. An update splits in two: the field of view goes out as a
 * command, while the glass state is saved through the connected glasses. A reset restores both
 * stored resources, sends the field of view and reports the result. The glasses pointer may be
 * null, which stands for no connected glasses.
 */
#include "persistent_resources/glasses_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistent_resources/engine_settings.h"
#include "persistent_resources/glass_state_resource.h"
#include "persistent_resources/load_or_reset.h"
#include "test_support.h"

namespace persistent_resources {
namespace {

using common_kvo::GlassesSettingsUpdate;
using common_kvo::GlassStatePersistent;
using testing::read_file;

// Keeps the commands in call order, so a test can check their number as well as their values.
struct RecordedCommands : CameraFovCommands {
  void update_camera_fov(float degrees) override { fovs.push_back(degrees); }
  std::vector<float> fovs;
};

struct RecordedOutbox : GlassesSettingsOutbox {
  void glasses_settings_changed(GlassesSettingsUpdate update) override {
    messages.push_back(std::move(update));
  }
  std::vector<GlassesSettingsUpdate> messages;
};

// Member order matters here. The initializers of app_ and glasses_ call folder(), which reads
// home_, so home_ has to be declared before them. Both files therefore exist with their defaults
// before a test body starts.
class GlassesSettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return home_.root() / "storage"; }
  std::filesystem::path glasses_file() const { return folder() / "glasses_state_xreal_one.json"; }
  std::filesystem::path app_file() const { return folder() / "app_settings.json"; }

  // Differs from the default state in two members and keeps the name, so a comparison with the
  // default fails unless a reset or a drop really took place.
  GlassStatePersistent edited_state() const {
    GlassStatePersistent state{.name = "XREAL One"};
    state.yaw_sensitivity = 3.0f;
    state.pause_3dof = true;
    return state;
  }

  testing::TempHome home_;
  testing::LogCapture log_;
  Persistent<AppSettings> app_ =
      load_persistent_or_reset(folder(), kAppSettingsName, AppSettings{});
  GlassState glasses_ = load_glass_state("XREAL One", folder());
  RecordedCommands commands_;
  RecordedOutbox outbox_;
};

TEST_F(GlassesSettingsTest, UpdateWithNothingGivenDoesNothing) {
  // The raw text is compared, which would also reveal a rewrite with different formatting.
  const auto before = read_file(glasses_file());
  apply_glasses_settings_update({}, commands_, &glasses_);
  EXPECT_TRUE(commands_.fovs.empty());
  EXPECT_EQ(read_file(glasses_file()), before);
  EXPECT_EQ(glasses_.get(), GlassStatePersistent{.name = "XREAL One"});
}

TEST_F(GlassesSettingsTest, FieldOfViewGoesToTheTriggerOnly) {
  // Discards what the fixture's two loads logged; without this the check for an empty log below
  // would fail.
  log_.take();
  apply_glasses_settings_update({.camera_fov = 40.0f}, commands_, &glasses_);
  EXPECT_EQ(commands_.fovs, std::vector<float>{40.0f});
  // The stored setting keeps its default of 25 although 40 was sent.
  EXPECT_EQ(app_.get().camera_fov_angle, 25.0f);
  EXPECT_TRUE(log_.take().empty());  // nothing saved
}

TEST_F(GlassesSettingsTest, GlassStateIsStoredAsReceived) {
  GlassStatePersistent received = edited_state();
  received.name = "Renamed";
  // An empty list separates the two views of the state: the file gets the list as received, while
  // get() answers with the default axis pairs.
  received.axis_pairs.clear();
  apply_glasses_settings_update({.glass_state = received}, commands_, &glasses_);
  EXPECT_TRUE(commands_.fovs.empty());
  const auto stored = json::from_json<GlassStatePersistent>(read_file(glasses_file()));
  EXPECT_EQ(stored, received);  // the empty list and the new name reach the file
  EXPECT_EQ(glasses_.get().axis_pairs, common_kvo::default_axis_pairs());
  EXPECT_EQ(glasses_.get().name, "Renamed");
  // The file is chosen when the glasses are loaded, so a new name inside the state does not move
  // it.
  EXPECT_FALSE(std::filesystem::exists(folder() / "glasses_state_renamed.json"));
}

TEST_F(GlassesSettingsTest, GlassStateWithoutConnectedGlassesIsDropped) {
  // The two parts are handled independently: with null glasses the state is dropped, but the field
  // of view of 30 is still sent.
  apply_glasses_settings_update({.camera_fov = 30.0f, .glass_state = edited_state()}, commands_,
                                nullptr);
  EXPECT_EQ(commands_.fovs, std::vector<float>{30.0f});
  EXPECT_EQ(glasses_.get(), GlassStatePersistent{.name = "XREAL One"});
}

TEST_F(GlassesSettingsTest, SyncReportsBothValues) {
  (void)app_.update([](AppSettings& s) { s.camera_fov_angle = 33.0f; });
  (void)glasses_.set(edited_state());
  send_glasses_settings_changed(outbox_, app_, glasses_);
  ASSERT_EQ(outbox_.messages.size(), 1u);
  EXPECT_EQ(outbox_.messages[0], (GlassesSettingsUpdate{33.0f, edited_state()}));
}

TEST_F(GlassesSettingsTest, ResetWithGlassesSavesAndReportsTheDefaults) {
  (void)app_.update([](AppSettings& s) { s.camera_fov_angle = 33.0f; });
  (void)glasses_.set(edited_state());
  // The second round starts from values that are already the defaults. It must still send and
  // report, which gives two commands and two equal messages after the loop.
  for (int round = 0; round < 2; ++round) {
    reset_glasses_settings(commands_, outbox_, app_, &glasses_);
    EXPECT_EQ(app_.get().camera_fov_angle, 25.0f);
    EXPECT_EQ(json::from_json<AppSettings>(read_file(app_file()))->camera_fov_angle, 25.0f);
    // The default is not a blank state: it keeps the name the glasses were loaded with.
    EXPECT_EQ(json::from_json<GlassStatePersistent>(read_file(glasses_file())),
              GlassStatePersistent{.name = "XREAL One"});
  }
  EXPECT_EQ(commands_.fovs, (std::vector<float>{25.0f, 25.0f}));
  const GlassesSettingsUpdate expected{25.0f, GlassStatePersistent{.name = "XREAL One"}};
  EXPECT_EQ(outbox_.messages, (std::vector<GlassesSettingsUpdate>{expected, expected}));
}

TEST_F(GlassesSettingsTest, ResetWithoutGlassesWritesNoMessage) {
  (void)app_.update([](AppSettings& s) { s.camera_fov_angle = 33.0f; });
  // Without glasses the app setting is still saved and the command still sent; just the message is
  // left out.
  reset_glasses_settings(commands_, outbox_, app_, nullptr);
  EXPECT_EQ(json::from_json<AppSettings>(read_file(app_file()))->camera_fov_angle, 25.0f);
  EXPECT_EQ(commands_.fovs, std::vector<float>{25.0f});
  EXPECT_TRUE(outbox_.messages.empty());
}

TEST_F(GlassesSettingsTest, FailedSavesStillReply) {
  (void)glasses_.set(edited_state());
  std::filesystem::remove_all(folder());
  // A regular file at the folder's path makes the saves fail, since no file can be created beneath
  // it.
  testing::write_file(folder(), "a file where the storage folder was");
  reset_glasses_settings(commands_, outbox_, app_, &glasses_);
  // The defaults are in memory and in the message even though they could not be written, so
  // whoever waits for the reply gets one.
  EXPECT_EQ(app_.get().camera_fov_angle, 25.0f);
  ASSERT_EQ(outbox_.messages.size(), 1u);
  EXPECT_EQ(outbox_.messages[0].glass_state, GlassStatePersistent{.name = "XREAL One"});
}

}  // namespace
}  // namespace persistent_resources
