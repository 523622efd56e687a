// The UI host's glasses-settings requests carried out by handle_events on the resource register's
// settings, the field-of-view triggers recorded instead of carried out.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/ui_connector/ui_connector_plugin.h"
#include "settings_files.h"

namespace orvale::plugins::ui_connector {
namespace {

using common_kvo::GlassesSettingsUpdate;
using common_kvo::GlassStatePersistent;
using ipc_messages::ClientMessage;
using persistent_resources::AppSettings;
using persistent_resources::GlassState;
using persistent_resources::Persistent;
using testing::file_text;
namespace client = ipc_messages::client_message;
namespace server = ipc_messages::server_message;

// One fired field-of-view trigger. The defaulted comparison lets a test check the whole list at
// once, which covers the number of triggers, their order and both fields.
struct FovRecord {
  float degrees = 0.0f;
  bool report = false;
  friend bool operator==(const FovRecord&, const FovRecord&) = default;
};
struct FovTriggers {
  std::vector<FovRecord> fired;
};
// Stands in for the camera's handling of the trigger. Nothing is applied or stored, so any change
// of the field-of-view setting in these tests comes from handle_events itself.
void record_fov(engine::On<data::UpdateCameraFovTrigger> trigger,
                engine::ResMut<FovTriggers> triggers) {
  triggers->fired.push_back({trigger->degrees, trigger->report});
}

// A request goes in as a server message, handle_events carries it out in the same update, and the
// tests look at four results: the messages written back, the recorded triggers, the settings in
// memory and their files. No bridge or glasses manager is involved.
class GlassesSettingsRequestsTest : public ::testing::Test {
 protected:
  GlassesSettingsRequestsTest() {
    app_.add_plugins(resource_register::ResourceRegisterPlugin{})
        .init_resource<FovTriggers>()
        .add_observer(engine::fn<record_fov>)
        .add_systems(engine::Update, engine::fn<handle_events>);
    // Inserting the state directly is what makes glasses count as connected here. The name also
    // decides the file: "XREAL One" gives xreal_one.
    app_.insert_resource(persistent_resources::load_glass_state("XREAL One", folder()));
  }

  std::filesystem::path folder() const { return testing::storage_under(home_.path()); }
  std::filesystem::path glasses_file() const { return folder() / "glasses_state_xreal_one.json"; }
  std::filesystem::path app_file() const { return folder() / "app_settings.json"; }

  // Differs from a fresh state of the same name in these two fields, so both a store and a reset
  // can be seen.
  GlassStatePersistent edited_state() const {
    GlassStatePersistent state{.name = "XREAL One"};
    state.yaw_sensitivity = 3.0f;
    state.pause_3dof = true;
    return state;
  }

  // One frame with this request; the messages it wrote to the UI host.
  std::vector<ClientMessage> frame(ipc_messages::ServerMessage request) {
    app_.world().resource_mut<engine::Messages<ipc_messages::ServerMessage>>().write(
        std::move(request));
    app_.update();
    std::vector<ClientMessage> sent;
    // The cursor is kept between calls, so a second frame returns its own messages and not those
    // of the first again.
    for (const ClientMessage& message :
         app_.world().resource<engine::Messages<ClientMessage>>().read(cursor_))
      sent.push_back(message);
    return sent;
  }
  static ClientMessage changed(GlassesSettingsUpdate update) {
    return client::GlassesSettingsChanged{std::move(update)};
  }

  // Collected since the fixture was built, not per frame: two requests leave two records.
  const std::vector<FovRecord>& fovs() { return app_.world().resource<FovTriggers>().fired; }
  Persistent<AppSettings>& app_settings() {
    return app_.world().resource_mut<Persistent<AppSettings>>();
  }
  GlassState& glasses() { return app_.world().resource_mut<GlassState>(); }
  // Removing the resource is all that a disconnect means to the handler in these tests.
  void disconnect_glasses() { app_.world().remove_resource<GlassState>(); }

  // The folder comes first because the variable points to it, and both come before the app, whose
  // plugins load the settings while the constructor runs.
  const platform::testing::TempDir home_{"glasses-settings-requests-test"};
  const platform::testing::ScopedEnv config_{"XDG_CONFIG_HOME", home_.path().string()};
  logging::testing::LogCapture log_;
  engine::App app_;
  std::uint64_t cursor_ = 0;
};

TEST_F(GlassesSettingsRequestsTest, UpdateWithNothingGivenDoesNothing) {
  const std::string before = file_text(glasses_file());
  // Both values of the update are optional and absent here, so there is nothing to apply and no
  // reply.
  EXPECT_TRUE(frame(server::UpdateGlassesSettings{{}}).empty());
  EXPECT_TRUE(fovs().empty());
  EXPECT_EQ(file_text(glasses_file()), before);
  EXPECT_EQ(glasses().get(), GlassStatePersistent{.name = "XREAL One"});
}

TEST_F(GlassesSettingsRequestsTest, FieldOfViewGoesToTheTriggerOnly) {
  // Throws away what loading the settings logged, so the check below sees this request's lines
  // alone.
  log_.take();
  EXPECT_TRUE(frame(server::UpdateGlassesSettings{{.camera_fov = 40.0f}}).empty());
  // The true flag leaves the reporting to the trigger's handler, which is why the request itself
  // wrote no message.
  EXPECT_EQ(fovs(), (std::vector<FovRecord>{{40.0f, true}}));
  // The setting stays at its default of 25, because the handler passes 40 on to the trigger and
  // does not store it.
  EXPECT_EQ(app_settings().get().camera_fov_angle, 25.0f);
  EXPECT_TRUE(log_.texts("persistent_resources::persistent").empty());  // nothing saved
}

TEST_F(GlassesSettingsRequestsTest, GlassStateIsStoredAsReceived) {
  GlassStatePersistent received = edited_state();
  received.name = "Renamed";
  received.axis_pairs.clear();
  frame(server::UpdateGlassesSettings{{.glass_state = received}});
  EXPECT_TRUE(fovs().empty());
  const auto stored = json::from_json<GlassStatePersistent>(file_text(glasses_file()));
  EXPECT_EQ(stored, received);  // the empty list and the new name reach the file
  // File and memory differ on purpose: the file keeps the empty list, while the state in use falls
  // back to the default pairs.
  EXPECT_EQ(glasses().get().axis_pairs, common_kvo::default_axis_pairs());
  EXPECT_EQ(glasses().get().name, "Renamed");
  // The file was fixed when the state was loaded, so a new name inside the state does not start a
  // second file.
  EXPECT_FALSE(std::filesystem::exists(folder() / "glasses_state_renamed.json"));
}

TEST_F(GlassesSettingsRequestsTest, GlassStateWithoutConnectedGlassesIsDropped) {
  const std::string before = file_text(glasses_file());
  disconnect_glasses();
  // The two parts of an update are handled separately: the field of view still fires while the
  // state, with no glasses to belong to, is dropped.
  frame(server::UpdateGlassesSettings{{.camera_fov = 30.0f, .glass_state = edited_state()}});
  EXPECT_EQ(fovs(), (std::vector<FovRecord>{{30.0f, true}}));
  EXPECT_EQ(file_text(glasses_file()), before);
}

TEST_F(GlassesSettingsRequestsTest, SyncReportsBothValues) {
  (void)app_settings().update([](AppSettings& s) { s.camera_fov_angle = 33.0f; });
  (void)glasses().set(edited_state());
  // The reply combines two stores, the angle from the app settings and the state from the
  // connected glasses.
  EXPECT_EQ(frame(server::SyncGlassesSettings{}),
            std::vector<ClientMessage>{changed({33.0f, edited_state()})});
}

TEST_F(GlassesSettingsRequestsTest, ResetWithGlassesSavesAndReportsTheDefaults) {
  (void)app_settings().update([](AppSettings& s) { s.camera_fov_angle = 33.0f; });
  (void)glasses().set(edited_state());
  // A reset puts the values back but keeps the name, so the state still belongs to the same
  // glasses and file.
  const ClientMessage expected = changed({25.0f, GlassStatePersistent{.name = "XREAL One"}});
  // The second round starts from values that are already the defaults. It must still reply and
  // fire the trigger, so the reset may not be skipped as no change.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(frame(server::ResetGlassesSettings{}), std::vector<ClientMessage>{expected});
    EXPECT_EQ(app_settings().get().camera_fov_angle, 25.0f);
    EXPECT_EQ(json::from_json<AppSettings>(file_text(app_file()))->camera_fov_angle, 25.0f);
    EXPECT_EQ(json::from_json<GlassStatePersistent>(file_text(glasses_file())),
              GlassStatePersistent{.name = "XREAL One"});
  }
  // The handler's reply carries the field of view: its trigger reports nothing of its own.
  EXPECT_EQ(fovs(), (std::vector<FovRecord>{{25.0f, false}, {25.0f, false}}));
}

TEST_F(GlassesSettingsRequestsTest, ResetWithoutGlassesWritesNoMessage) {
  (void)app_settings().update([](AppSettings& s) { s.camera_fov_angle = 33.0f; });
  disconnect_glasses();
  // The reply needs a glasses state to carry, so without one there is none. The angle is still
  // reset, saved and sent to the trigger.
  EXPECT_TRUE(frame(server::ResetGlassesSettings{}).empty());
  EXPECT_EQ(json::from_json<AppSettings>(file_text(app_file()))->camera_fov_angle, 25.0f);
  EXPECT_EQ(fovs(), (std::vector<FovRecord>{{25.0f, false}}));
}

TEST_F(GlassesSettingsRequestsTest, FailedSavesStillReply) {
  (void)glasses().set(edited_state());
  std::filesystem::remove_all(folder());
  // With a plain file in the folder's place, no settings file can be created under that path, so
  // both saves fail.
  std::ofstream(folder()) << "a file where the storage folder was";
  const std::vector<ClientMessage> sent = frame(server::ResetGlassesSettings{});
  // The defaults are in memory although they could not be written, and the reply is built from
  // them.
  EXPECT_EQ(app_settings().get().camera_fov_angle, 25.0f);
  EXPECT_EQ(sent, std::vector<ClientMessage>{
                      changed({25.0f, GlassStatePersistent{.name = "XREAL One"}})});
}

}  // namespace
}  // namespace orvale::plugins::ui_connector
