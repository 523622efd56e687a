// The engine's glasses plugins on the real bridge with a Remote source on 127.0.0.1, fed
// OpenTrack packets by a Python sender: the glasses state file, the camera turned by the packets'
// yaw through the state's sensitivity, and a paused camera while packets keep coming.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "ar_bridge/ar_bridge.h"
#include "ar_driver_utils/euler_yxz.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/screen_text.h"
#include "opentrack_sender.h"
#include "platform/folders.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/glasses_manager/glasses_manager_plugin.h"
#include "plugins/popup/popup_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"

namespace orvale::plugins::glasses_manager {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// Each update moves engine time by one fixed step, while packets arrive in real time from another
// process. The tests therefore run frames until a condition holds instead of counting them. The
// bridge is not made here: the test inserts it once output capture is running.
class RemoteGlasses : public ::testing::Test {
 protected:
  RemoteGlasses() {
    engine::Window window;
    window.resolution = {800, 600, 1.0f};
    app.add_plugins(engine::ScenePlugins{window});
    app.world().resource_mut<engine::TimeUpdate>().manual_step =
        engine::FixedTime::kDefaultTimestep;
    app.add_plugins(resource_register::ResourceRegisterPlugin{}, GlassesManagerPlugin{},
                    popup::PopupPlugin{});
    camera = app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                               engine::Transform{});
  }

  // Frames until `done` holds; false after a generous deadline.
  template <class Done>
  bool frames_until(Done done) {
    // The deadline uses the real clock because the sender does not follow the engine's manual
    // time.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The condition is tested before the first frame, so nothing is run if it already holds.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app.update();
    }
    return true;
  }

  // Needs the port to be known, which the test reads from the bridge's output first. The yaw
  // travels as a text argument, for example "10.000000".
  ChildProcess send_yaw(float degrees) {
    return ChildProcess(
        "/usr/bin/python3",
        {"-c", orvale::testing::kOpenTrackSender, std::to_string(port), std::to_string(degrees)},
        {}, platform::testing::ChildInput::open_pipe);
  }
  float camera_yaw() {
    return ar_driver_utils::euler_yxz(app.world().get<engine::Transform>(camera)->rotation).yaw /
           kDegree;
  }
  // Null until the glasses are connected, which is what the test polls for.
  GlassState* glass_state() { return app.world().get_resource_mut<GlassState>(); }

  // The order of these members matters: the folder must exist before the variable points to it,
  // and the variable must be set before the app and its plugins look for their storage.
  // Destruction runs the other way round.
  platform::testing::TempDir home{"orvale-remote-glasses-test"};
  platform::testing::ScopedEnv config_home{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  engine::Entity camera;
  int port = 0;
};

TEST_F(RemoteGlasses, PacketsTurnTheCameraThroughTheGlassesState) {
  ::testing::internal::CaptureStdout();
  // Port 0 lets the system pick a free one, so parallel runs do not collide.
  app.insert_resource(ar_bridge::start_ar_bridge(
      std::nullopt, ar_driver_utils::device_kind::Remote{"127.0.0.1:0"},
      platform::base_storage_directory(), common_kvo::imu_filter::Plain{}));
  const bool connected = frames_until([&] { return glass_state() != nullptr; });
  // The output is taken before the assertion, so a failed connect can print it.
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(connected) << out;
  EXPECT_NE(out.find("Glasses local state: GlassStatePersistent { name: \"Remote\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Queueing popup: Glasses connected\n"), std::string::npos) << out;
  const std::filesystem::path file =
      home.path() / "tarn_xr" / "storage" / "glasses_state_remote.json";
  EXPECT_TRUE(std::filesystem::exists(file));
  const std::string announced = "Local IP address: 127.0.0.1:";
  const std::size_t at = out.find(announced);
  // Without this check a missing line would make the offset below meaningless. stoi stops at the
  // first character that is not a digit, so the output after the port does not matter.
  ASSERT_NE(at, std::string::npos) << out;
  port = std::stoi(out.substr(at + announced.size()));

  // The packet's yaw turns the other way in the engine (the OpenTrack codec).
  {
    ChildProcess sender = send_yaw(10.0f);
    // A sent yaw of 10 must appear as -10, so the distance from the target is the camera's yaw
    // plus 10.
    EXPECT_TRUE(frames_until([&] { return std::abs(camera_yaw() + 10.0f) < 0.01f; }))
        << camera_yaw();
  }
  // The change goes through update() because the file is read back right after it.
  ASSERT_TRUE(glass_state()->update(
      [](common_kvo::GlassStatePersistent& state) { state.yaw_sensitivity = 2.0f; }));
  std::stringstream saved;
  saved << std::ifstream(file).rdbuf();
  EXPECT_NE(saved.str().find("\"yaw_sensitivity\": 2.0"), std::string::npos) << saved.str();
  {
    ChildProcess sender = send_yaw(10.0f);
    // The same packets now give -(10 * 2) = -20.
    EXPECT_TRUE(frames_until([&] { return std::abs(camera_yaw() + 20.0f) < 0.01f; }))
        << camera_yaw();
  }

  // Paused, with packets of another yaw coming: the camera stays, and what the bridge sends
  // behind the poses still arrives (a calibration's progress text).
  glass_state()->get_mut().pause_3dof = true;
  // If the camera still followed, this yaw would take it to -(40 * 2) = -80.
  ChildProcess sender = send_yaw(40.0f);
  app.world().resource_mut<engine::Messages<common_kvo::FusionCommand>>().write(
      common_kvo::fusion_command::StartCalibration{});
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(frames_until([&] {
    return !app.world().query<engine::Entity, engine::With<CalibrationProgress>>().empty();
  }));
  // More frames after the progress text give a pose that slips past the pause the chance to show.
  for (int i = 0; i < 100; ++i)
    app.update();
  ::testing::internal::GetCapturedStdout();
  EXPECT_NEAR(camera_yaw(), -20.0f, 0.01f);
}

}  // namespace
}  // namespace orvale::plugins::glasses_manager
