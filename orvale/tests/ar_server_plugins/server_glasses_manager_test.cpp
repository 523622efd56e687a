// The server glasses manager over a scripted bridge: head poses relayed through the glasses
// state (none before the glasses connect, identity while paused) to the outputs, the other events
// reported to the UI host, commands to the bridge with settings through the gate, and the
// standard-input commands as bridge commands.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "ar_driver_utils/euler_yxz.h"
#include "ar_server_plugins/server_udp_handler.h"
#include "server_fixture.h"
#include "test_sockets.h"

namespace orvale::ar_server_plugins {
namespace {

using ::testing::HasSubstr;
namespace fusion_command = common_kvo::fusion_command;
namespace fusion_event = common_kvo::fusion_event;

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// What the two systems below have read. Nothing here empties the lists, so a test's counts cover
// all its steps.
struct Seen {
  std::vector<common_kvo::FusionEvent> others;
  std::vector<ipc_messages::ClientMessage> to_ui;
};

// The events the manager puts in the queue, in the same fixed step.
void note_events(engine::MessageReader<common_kvo::FusionEvent> events, engine::ResMut<Seen> seen) {
  for (const auto& event : events.read())
    seen->others.push_back(event);
}
void note_to_ui(engine::MessageReader<ipc_messages::ClientMessage> to_ui,
                engine::ResMut<Seen> seen) {
  for (const auto& message : to_ui.read())
    seen->to_ui.push_back(message);
}

// Takes degrees and leaves the other two angles at zero; yaw_of is its inverse, so tests can state
// and compare turns in degrees.
glm::quat yaw(float degrees) {
  return ar_driver_utils::quat_from_euler_yxz({degrees * kDegree, 0, 0});
}
float yaw_of(const glm::quat& rotation) {
  return ar_driver_utils::euler_yxz(rotation).yaw / kDegree;
}

class ServerGlasses : public testing::ServerApp {
 protected:
  // The base constructor has already added the manager, so the relay exists when the recorder is
  // added to it.
  ServerGlasses() {
    // The recorder shares ownership of the record behind `poses`. That matters at teardown, when
    // `poses` is destroyed before the base's app and its relay.
    app.world().resource_mut<PoseRelay>().add_output(
        std::make_unique<testing::PoseRecorder>(poses));
    // Without the ordering after glasses_event_system, note_events could run first and miss events
    // queued in that same step.
    app.init_resource<Seen>()
        .add_systems(engine::FixedPreUpdate,
                     engine::fn<note_events>.after(engine::fn<glasses_event_system>))
        .add_systems(engine::Last, engine::fn<note_to_ui>);
  }
  Seen& seen() { return app.world().resource_mut<Seen>(); }
  // Puts the command in the engine's queue and no further; a later step() has to run for it to
  // reach the bridge.
  void command(common_kvo::FusionCommand command) {
    app.world().resource_mut<engine::Messages<common_kvo::FusionCommand>>().write(
        std::move(command));
  }
  // Engine time, which moves by the fixture's manual step per frame, so the intervals measured
  // with it do not depend on the machine's speed.
  double now() { return app.world().resource<engine::Time>().elapsed_secs_f64(); }

  testing::RecordedPoses poses;
};

TEST_F(ServerGlasses, PosesBeforeTheGlassesConnectGoNowhere) {
  // These two poses are dropped and not kept for later: the count after the connection below is 3,
  // not 5.
  step({fusion_event::UpdateImu{yaw(10)}, fusion_event::UpdateImu{yaw(20)}});
  EXPECT_TRUE(poses.all().empty());
  const std::string out = step({fusion_event::GlassConnected{"Remote"}});
  EXPECT_THAT(out, HasSubstr("Glasses local state: GlassStatePersistent { name: \"Remote\""));
  EXPECT_TRUE(has_glass_state());
  // Every pose of a step is one output, in order.
  step({fusion_event::UpdateImu{yaw(10)}, fusion_event::UpdateImu{yaw(20)},
        fusion_event::UpdateImu{yaw(30), glm::vec3(1, 2, 3)}});
  ASSERT_EQ(poses.all().size(), 3u);
  EXPECT_NEAR(yaw_of(poses.all()[0].orientation), 10.0f, 1e-3f);
  EXPECT_NEAR(yaw_of(poses.all()[2].orientation), 30.0f, 1e-3f);
  EXPECT_EQ(poses.all()[2].position, glm::vec3(1, 2, 3));
  // A pose without a position stays without one and does not turn into the origin.
  EXPECT_EQ(poses.all()[0].position, std::nullopt);
}

TEST_F(ServerGlasses, PosesGoThroughTheGlassesStateAndArePausedAsTheIdentity) {
  connect();
  // A change of the state reaches the relay with the next frame.
  glass_state().yaw_sensitivity = 2.0f;
  // The fixture hands events to the relay before it runs the frame. A pose sent in this same step
  // would therefore still be mapped with the old sensitivity.
  step();
  step({fusion_event::UpdateImu{yaw(10)}});
  ASSERT_EQ(poses.all().size(), 1u);
  // 10 degrees times the sensitivity of 2 is 20.
  EXPECT_NEAR(yaw_of(poses.all()[0].orientation), 20.0f, 1e-3f);

  glass_state().pause_3dof = true;
  // As above, the pause needs a frame of its own before the next pose is sent.
  step();
  step({fusion_event::UpdateImu{yaw(35)}});
  ASSERT_EQ(poses.all().size(), 2u);
  EXPECT_EQ(poses.all()[1].orientation, glm::quat(1, 0, 0, 0));
}

TEST_F(ServerGlasses, OtherGlassesInOneStepHaveTheirOwnStateAtOnce) {
  connect("Remote");
  glass_state().yaw_sensitivity = 2.0f;
  // Saves the doubled sensitivity for the first glasses. If the second pair took over that state,
  // its 10 degrees would come out as 20.
  ASSERT_TRUE(app.world().resource_mut<GlassState>().persist());
  // The relay has to switch states between two events of one batch, before the frame loop has seen
  // either.
  const std::string out =
      step({fusion_event::GlassDisconnected{"Remote"}, fusion_event::GlassConnected{"Other"},
            fusion_event::UpdateImu{yaw(10)}});
  EXPECT_THAT(out, HasSubstr("name: \"Other\""));
  ASSERT_TRUE(has_glass_state());
  EXPECT_EQ(glass_state().name, "Other");
  // The new glasses' own state, from the same step on.
  ASSERT_EQ(poses.all().size(), 1u);
  EXPECT_NEAR(yaw_of(poses.all()[0].orientation), 10.0f, 1e-3f);
  // The pose behind the disconnection is dropped, so the count stays at 1.
  step({fusion_event::GlassDisconnected{"Other"}, fusion_event::UpdateImu{yaw(10)}});
  EXPECT_FALSE(has_glass_state());
  EXPECT_EQ(poses.all().size(), 1u);
}

TEST_F(ServerGlasses, PosesGoOutAsTheyComeWithoutAFixedStepAndInOrder) {
  // A clock that never stands still long enough for a fixed step.
  app.world().resource_mut<engine::TimeUpdate>().manual_step = std::chrono::nanoseconds(0);
  // Bound before the plugin is added, because the handler needs the port number and the system
  // then holds the datagrams until the loop below reads them.
  platform::UniqueFd receiver = testing::bound_socket(SOCK_DGRAM, "127.0.0.1");
  app.add_plugins(
      ServerUdpHandler{{.host = "127.0.0.1", .port = testing::port_of(receiver.get())}});
  constexpr int kPoses = 120;  // more than the bridge's channel holds, less than a socket
  // The connection has to go first, since poses ahead of it would be dropped. These sends bypass
  // step(), so no frame runs until the poses have been checked.
  send(fusion_event::GlassConnected{"Remote"});
  // The z coordinate doubles as a sequence number, so a lost or swapped pose shows up by its
  // index.
  for (int i = 0; i < kPoses; ++i)
    send(fusion_event::UpdateImu{yaw(static_cast<float>(i) * 0.1f), glm::vec3(0, 0, i)});
  poses.wait_for(kPoses);
  const auto recorded = poses.all();
  ASSERT_EQ(recorded.size(), static_cast<std::size_t>(kPoses));
  for (int i = 0; i < kPoses; ++i)
    EXPECT_EQ(recorded[i].position, glm::vec3(0, 0, i)) << i;
  // The datagrams too, one per pose, in order (z in centimetres).
  for (int i = 0; i < kPoses; ++i) {
    const auto datagram = testing::receive_datagram(receiver.get());
    ASSERT_TRUE(datagram) << i;
    double z = 0;
    // The position is read as doubles, x, y, z, so z is at byte 16. For i = 3 it holds 300.
    std::memcpy(&z, datagram->data() + 16, sizeof z);
    EXPECT_NEAR(z, 100.0 * i, 1e-3) << i;
  }
  // Frames run, no fixed step: the glasses' state is still not the frame loop's.
  step();
  step();
  EXPECT_FALSE(has_glass_state());
  EXPECT_TRUE(seen().to_ui.empty());
}

// All six events go to the UI host, but of these just the setting and the failed read also enter
// the engine's queue.
TEST_F(ServerGlasses, EventsReachTheUiHostAndSettingsTheQueue) {
  const std::vector<common_kvo::FusionEvent> events = {
      fusion_event::GlassConnected{"Remote"},
      fusion_event::CalibrationStarted{true},
      fusion_event::GlassSetting{common_kvo::glass_setting::Brightness{4}},
      fusion_event::GlassSettingReadFailed{common_kvo::GlassSettingKind::Volume},
      fusion_event::Error{"lost"},
      fusion_event::GlassDisconnected{"Remote"},
  };
  step(events);
  step();
  ASSERT_EQ(seen().to_ui.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i)
    EXPECT_EQ(seen().to_ui[i], ipc_messages::ClientMessage(
                                   ipc_messages::client_message::GlassesFusionEvent{events[i]}));
  // Checked before indexing, and it also shows that the connection, calibration and error events
  // stayed out of the queue.
  ASSERT_EQ(seen().others.size(), 2u);
  EXPECT_EQ(seen().others[0], events[2]);
  EXPECT_EQ(seen().others[1], events[3]);
}

// A later request replaces the waiting one and starts the 0.12 s wait again. Counted from the
// first request, the write would come about 0.07 s after the second.
TEST_F(ServerGlasses, TwoBrightnessRequestsMakeOneWriteOfTheLaterValue) {
  connect();
  command(fusion_command::ApplyGlassSetting{common_kvo::glass_setting::Brightness{5}});
  std::string out = step();
  const double first = now();
  while (now() < first + 0.05)
    out += step();
  command(fusion_command::ApplyGlassSetting{common_kvo::glass_setting::Brightness{6}});
  const double second = now();
  std::vector<double> sent_at;
  // The loop does not stop at the first write, so that a second one would be caught too.
  for (int frame = 0; frame < 40; ++frame) {
    const std::string lines = step();
    out += lines;
    if (lines.find("Sending fusion command:") != std::string::npos) sent_at.push_back(now());
  }
  // `out` holds the output since the first request, so the value 5 was not sent in the time
  // between the requests either.
  EXPECT_EQ(out.find("Brightness(5)"), std::string::npos) << out;
  EXPECT_THAT(out, HasSubstr("Sending fusion command: ApplyGlassSetting(Brightness(6))\n"));
  ASSERT_EQ(sent_at.size(), 1u) << out;
  // The small allowance is for rounding in the difference of two doubles.
  EXPECT_GE(sent_at[0] - second, 0.12 - 1e-9);
  // The log search notes at most one write per frame; comparing the bridge's whole list also rules
  // out two in one frame.
  EXPECT_EQ(sent_to_bridge(),
            std::vector<common_kvo::FusionCommand>{
                fusion_command::ApplyGlassSetting{common_kvo::glass_setting::Brightness{6}}});
}

// Two names are kept per case because they can differ: Calibrate is logged as typed but goes out
// as StartCalibration.
TEST_F(ServerGlasses, StandardInputCommandsBecomeBridgeCommands) {
  struct Case {
    data::CliCommand typed;
    const char* name;
    common_kvo::FusionCommand sent;
    const char* text;
  };
  const Case cases[] = {
      {data::CliCommand::Recenter, "Recenter", fusion_command::Recenter{}, "Recenter"},
      {data::CliCommand::ResetPose, "ResetPose", fusion_command::ResetPose{}, "ResetPose"},
      {data::CliCommand::Calibrate, "Calibrate", fusion_command::StartCalibration{},
       "StartCalibration"},
  };
  for (const Case& c : cases) {
    // Written straight to the queue, so the parsing of typed words is not involved here.
    app.world().resource_mut<engine::Messages<data::CliCommand>>().write(c.typed);
    const std::string out = step();
    EXPECT_THAT(out, HasSubstr(std::string("Received CLI command: ") + c.name + "\n"));
    EXPECT_THAT(out, HasSubstr(std::string("Sending fusion command: ") + c.text));
    // Each round expects its own command alone, so sent_to_bridge() must return just what was sent
    // since the previous call.
    EXPECT_EQ(sent_to_bridge(), std::vector<common_kvo::FusionCommand>{c.sent}) << c.name;
  }
}

}  // namespace
}  // namespace orvale::ar_server_plugins
