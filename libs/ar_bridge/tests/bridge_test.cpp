/*
 * Runs whole bridges, thread included, and checks the events, log lines, console output and files
 * they produce. Most cases use scripted glasses whose reads can be held at a gate, which makes the
 * order of commands and reads certain; the remote cases send real datagrams over loopback. Each
 * test starts a bridge, collects its events through EventLog and usually waits for Calibrated, the
 * end of the connecting phase, before it acts. Shutting down closes the event channel, so the
 * complete list of events can then be compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "ar_bridge/ar_bridge.h"
#include "ar_bridge/calibration_store.h"
#include "ar_driver_utils/opentrack.h"
#include "ar_drivers_testing/udp_sender.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/temp_dir.h"
#include "platform_testing/threads.h"
#include "scripted_glasses.h"

namespace ar_bridge {
namespace {

namespace fe = common_kvo::fusion_event;
namespace fc = common_kvo::fusion_command;
using common_kvo::GlassSettingKind;
using platform::testing::a_thread_is_named;
using platform::testing::TempDir;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

const common_kvo::ImuFilterType kPlain = common_kvo::imu_filter::Plain{};

// Whether the bridge thread gives its last signal within 5 s.
bool ends(ThreadFinished& finished) {
  // The predicate is tested before the first wait, so a thread that finished earlier is noticed at
  // once.
  std::unique_lock lock(finished.mutex);
  return finished.changed.wait_for(lock, std::chrono::seconds(5), [&] { return finished.done; });
}

// Takes events until one matches (or the channel closes, or 5 s pass); all taken are kept.
class EventLog {
 public:
  // Keeps a reference, so the bridge must outlive the log.
  explicit EventLog(ArBridge& bridge) : bridge_(bridge) {}

  // Returns null both on a closed channel and after 5 s; closed() tells the two apart. The pointer
  // leads into events_, so a later call that takes more events may invalidate it.
  const FusionEvent* until(const std::function<bool(const FusionEvent&)>& match) {
    const auto deadline = steady_clock::now() + std::chrono::seconds(5);
    while (steady_clock::now() < deadline) {
      auto next = bridge_.event_receiver().recv_timeout(milliseconds(50));
      if (!next) {
        if (next.error() == ar_drivers::RecvError::Disconnected) {
          closed_ = true;
          return nullptr;
        }
        // A 50 ms wait without an event is no failure; the loop goes on until the deadline.
        continue;
      }
      events_.push_back(std::move(*next));
      if (match(events_.back())) return &events_.back();
    }
    return nullptr;
  }
  // Looks at events not yet taken, so an E that an earlier call passed over is not found again.
  template <class E>
  const E* until_a() {
    const FusionEvent* e = until([](const FusionEvent& e) { return std::holds_alternative<E>(e); });
    return e ? &std::get<E>(*e) : nullptr;
  }
  // Everything up to the channel's end.
  const std::vector<FusionEvent>& to_the_end() {
    // Matches nothing, so it returns when the channel closes or the time is up. Shut the bridge
    // down first, or it waits the full 5 s.
    until([](const FusionEvent&) { return false; });
    return events_;
  }
  bool closed() const { return closed_; }
  const std::vector<FusionEvent>& events() const { return events_; }

 private:
  ArBridge& bridge_;
  std::vector<FusionEvent> events_;
  bool closed_ = false;
};

// Puts a fresh script where the scripted drivers find it and clears it afterwards, so nothing
// carries over between tests. The script and the clock are shared pointers because the test and
// the bridge side both use them.
class BridgeTest : public testing::Test {
 protected:
  // Member initializers run before this body, so script_ already exists.
  BridgeTest() { current_script() = script_; }
  ~BridgeTest() override { current_script().reset(); }

  // Without arguments this asks for Xreal glasses with no configuration; the scripted driver
  // context and the fake clock are passed in either case.
  ArBridge start(
      std::optional<ar_drivers::ArDeviceType> kind = ar_driver_utils::device_kind::Xreal{},
      std::optional<ar_drivers::GlassesConfig> config = std::nullopt) {
    return start_ar_bridge(config, std::move(kind), dir_.path(), kPlain,
                           {.drivers = &scripted_driver_context(), .clock = clock_});
  }

  TempDir dir_;
  logging::testing::LogCapture logs_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  std::shared_ptr<GlassesScript> script_ = std::make_shared<GlassesScript>();
};

TEST_F(BridgeTest, ReportsTheGlassesTheirSettingsAndTheirCalibrationOnConnecting) {
  // The blanks and the line break around the serial number must be trimmed: the name at the end is
  // XREAL One_AB12.
  script_->serial = std::string(" AB12\n");
  script_->supported = {GlassSettingKind::Brightness, GlassSettingKind::DisplayMode};
  script_->ranges = {{GlassSettingKind::Brightness, 7}};
  script_->readable = {{GlassSettingKind::Brightness, common_kvo::glass_setting::Brightness{3}}};
  ::testing::internal::CaptureStdout();
  ArBridge bridge = start();
  EventLog log(bridge);
  ASSERT_TRUE(log.until_a<fe::Calibrated>());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Starting ar_bridge\n");
  EXPECT_TRUE(a_thread_is_named("ar_bridge"));
  // The end of the channel is awaited next, and it comes when the bridge stops.
  shutdown_ar_bridge(bridge);
  // The order is part of the check. DisplayMode has no entry in ranges and so is reported with
  // nullopt, and the connect event carries the bare name while the disconnect event has the serial
  // number added.
  EXPECT_EQ(log.to_the_end(),
            (std::vector<FusionEvent>{
                fe::GlassConnected{"XREAL One"},
                fe::SupportedGlassSettings{{{GlassSettingKind::Brightness, 7},
                                            {GlassSettingKind::DisplayMode, std::nullopt}}},
                fe::GlassSetting{common_kvo::glass_setting::Brightness{3}},
                fe::Calibrated{false},
                fe::GlassDisconnected{"XREAL One_AB12"},
            }));
  EXPECT_TRUE(log.closed());
  // The file is named after the name with the serial number, in lower case with underscores for
  // blanks.
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "calibration_data_xreal_one_ab12.json"));
  EXPECT_TRUE(script_->released);
}

TEST_F(BridgeTest, SerialNumbersThatSayNothingLeaveTheNameAlone) {
  // A lone dash, blanks with control characters, no serial number and a failed read all leave the
  // bare name. The last case loses its outer DEL and blanks but keeps its inner dash and its
  // capitals: 9X-2.
  const struct {
    ar_drivers::DeviceResult<std::optional<std::string>> serial;
    std::string id;
  } cases[] = {
      {std::string("-"), "XREAL One"},
      {std::string(" \t\r\n\x01"), "XREAL One"},
      {std::nullopt, "XREAL One"},
      {std::unexpected(ar_drivers::DeviceError::not_supported()), "XREAL One"},
      {std::string("\x7f 9X-2 "), "XREAL One_9X-2"},
  };
  for (const auto& c : cases) {
    script_->serial = c.serial;
    // A new bridge for each case, since the name is settled on connecting.
    ArBridge bridge = start();
    EventLog log(bridge);
    ASSERT_TRUE(log.until_a<fe::Calibrated>());
    shutdown_ar_bridge(bridge);
    const auto* gone = log.until_a<fe::GlassDisconnected>();
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->name, c.id);
  }
}

TEST_F(BridgeTest, CarriesOutSettingAndPoseCommands) {
  script_->supported = {GlassSettingKind::Volume};
  script_->readable = {{GlassSettingKind::Volume, common_kvo::glass_setting::Volume{9}}};
  ArBridge bridge = start();
  EventLog log(bridge);
  ASSERT_TRUE(log.until_a<fe::Calibrated>());

  send_fusion_command(bridge, fc::ReadGlassSetting{GlassSettingKind::Volume});
  // The Volume event sent on connecting was taken while waiting for Calibrated, so this one
  // answers the command.
  const auto* read = log.until_a<fe::GlassSetting>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->setting, common_kvo::GlassSetting(common_kvo::glass_setting::Volume{9}));

  // This kind is not in readable, so the read fails with an event and a log line, and the bridge
  // goes on.
  send_fusion_command(bridge, fc::ReadGlassSetting{GlassSettingKind::NativeDisplayMode});
  const auto* failed = log.until_a<fe::GlassSettingReadFailed>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->kind, GlassSettingKind::NativeDisplayMode);

  const common_kvo::GlassSetting large =
      common_kvo::glass_setting::NativeDisplaySize{common_kvo::NativeDisplaySize::Large};
  // Neither this nor ResetPose is answered by an event the test could wait for. Commands are
  // handled in order, so the answer to the query after them shows that both have been carried out.
  send_fusion_command(bridge, fc::ApplyGlassSetting{large});
  send_fusion_command(bridge, fc::ResetPose{});
  send_fusion_command(bridge, fc::QuerySupportedGlassSettings{});
  const auto* supported = log.until_a<fe::SupportedGlassSettings>();
  ASSERT_TRUE(supported);
  EXPECT_EQ(supported->settings.size(), 1u);

  send_fusion_command(bridge, fc::SetImuFilter{common_kvo::imu_filter::Mahony{0.5, 0.0}});
  // Sent straight after the change of filter: the recentred pose must be the identity with the new
  // filter too.
  send_fusion_command(bridge, fc::Recenter{});
  const auto* centred = log.until_a<fe::UpdateImu>();
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->orientation, glm::quat(1, 0, 0, 0));

  // The script notes the setting although applying it fails with NotSupported, as the log below
  // shows.
  EXPECT_EQ(script_->applied, std::vector{large});
  EXPECT_EQ(script_->pose_resets, 1);
  EXPECT_EQ(logs_.texts("ar_bridge::native"),
            (std::vector<std::string>{
                R"(ReadGlassSetting(NativeDisplayMode) failed: Other("setting not readable"))",
                "ApplyGlassSetting(NativeDisplaySize) failed: NotSupported"}));
}

TEST_F(BridgeTest, ShutdownEndsTheBatchItArrivesIn) {
  ArBridge bridge = start();
  EventLog log(bridge);
  ASSERT_TRUE(log.until_a<fe::Calibrated>());
  // With the bridge held in a read, both commands are queued before it can look at either, so they
  // land in one batch.
  script_->close_gate();
  ASSERT_TRUE(script_->wait_for([&] { return script_->read_held; }));
  // True means that the channel was still open, though nothing has been carried out yet.
  EXPECT_TRUE(send_fusion_command(bridge, fc::Shutdown{}));
  send_fusion_command(bridge, fc::Recenter{});
  script_->open_gate();
  // Recenter would have produced an UpdateImu; its absence shows that the rest of the batch was
  // dropped.
  EXPECT_EQ(log.to_the_end().back(), FusionEvent(fe::GlassDisconnected{"XREAL One"}));
  for (const auto& e : log.events())
    EXPECT_FALSE(std::holds_alternative<fe::UpdateImu>(e));
  // The thread has ended: the command channel is closed.
  EXPECT_FALSE(send_fusion_command(bridge, fc::Recenter{}));
  // One line, from the send just above. The Recenter sent while the read was held was accepted and
  // logged nothing.
  EXPECT_EQ(logs_.texts("ar_bridge::native"),
            std::vector<std::string>{"Error sending command: SendError(..)"});
}

TEST_F(BridgeTest, AReadErrorEndsTheBridgeAndTimeOutsDoNot) {
  ar_drivers::ImuSample sample;
  sample.timestamp_us = 1;
  sample.accelerometer = {0, 0, 1};
  // The time-out comes first, so whatever follows proves that the loop survived it. The key press
  // leaves no event: the statistics report is followed directly by the error.
  script_->reads = {
      std::unexpected(ar_drivers::DeviceError::packet_timeout()),
      ar_drivers::GlassesEvent(ar_drivers::glasses_event::Imu{sample}),
      ar_drivers::GlassesEvent(ar_drivers::glasses_event::VitureStatistics{true, "x"}),
      ar_drivers::GlassesEvent(ar_drivers::glasses_event::Key{2}),
      std::unexpected(ar_drivers::DeviceError::other_string("cable pulled"))};
  ArBridge bridge = start();
  EventLog log(bridge);
  const auto& events = log.to_the_end();
  // The sizes are unsigned, so size() - 3 would wrap round on a shorter list.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3], FusionEvent(fe::VitureStatReport{true, "x"}));
  EXPECT_EQ(events[events.size() - 2],
            FusionEvent(fe::Error{R"(ReadError: OtherString("cable pulled"))"}));
  EXPECT_EQ(events.back(), FusionEvent(fe::GlassDisconnected{"XREAL One"}));
  EXPECT_TRUE(log.closed());
}

TEST_F(BridgeTest, ARequestedKindThatFailsFallsBackToAnyGlasses) {
  // Remote cannot be opened with this text, so the search for any glasses finds the scripted ones.
  ArBridge bridge = start(ar_driver_utils::device_kind::Remote{"not an address"});
  EventLog log(bridge);
  const auto* connected = log.until_a<fe::GlassConnected>();
  ASSERT_TRUE(connected);
  EXPECT_EQ(connected->name, "XREAL One");
}

TEST_F(BridgeTest, CameraFramesFlowOnlyWhenAskedFor) {
  // Frames are ready from the start, so zero polls in the first half means that the bridge did not
  // ask, not that there was nothing to fetch.
  script_->frames = {ar_drivers::CameraFrame{1}, ar_drivers::CameraFrame{2}};
  {
    // The scope releases this bridge before the second one starts on the same script.
    ArBridge bridge = start();
    EXPECT_EQ(bridge.camera_frame_receiver(), nullptr);
    EventLog log(bridge);
    ASSERT_TRUE(log.until_a<fe::Calibrated>());
    // Two more reads begun: the loop has gone round at least once since.
    const int reads = [&] {
      std::lock_guard lock(script_->mutex);
      return script_->reads_begun;
    }();
    ASSERT_TRUE(script_->wait_for([&] { return script_->reads_begun >= reads + 2; }));
  }
  EXPECT_EQ(script_->camera_polls, 0);

  ArBridge bridge = start(ar_driver_utils::device_kind::Xreal{},
                          ar_drivers::GlassesConfig{.enable_camera_callback = true});
  ASSERT_NE(bridge.camera_frame_receiver(), nullptr);
  // The frames differ in their first byte, which shows that they arrive in order.
  for (std::uint8_t first : {1, 2}) {
    const auto frame = bridge.camera_frame_receiver()->recv_timeout(std::chrono::seconds(5));
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)[0], first);
  }
}

TEST_F(BridgeTest, AFiveSecondCalibrationOnTheFakeClockWritesTheMeansToTheFile) {
  // Shares the fake clock with the script, so the five seconds need not pass in real time.
  script_->clock = clock_;
  {
    std::lock_guard lock(script_->mutex);
    // Timestamps run from 0 to 5,199,000 us in steps of 1 ms, a little beyond the five seconds
    // needed.
    for (std::uint64_t i = 0; i < 5200; ++i) {
      ar_drivers::ImuSample sample;
      sample.timestamp_us = i * 1000;
      sample.gyroscope = {0.003f, -0.002f, 0.001f};
      sample.accelerometer = {0.0f, 0.1f, 0.99f};
      script_->reads.push_back(ar_drivers::glasses_event::Imu{sample});
    }
    // Closed before the start, so no sample is used up before StartCalibration is queued. The
    // first Calibrated event still arrives, as it comes before any read has to finish.
    script_->gate_open = false;
  }
  ArBridge bridge = start();
  EventLog log(bridge);
  ASSERT_TRUE(log.until_a<fe::Calibrated>());
  send_fusion_command(bridge, fc::StartCalibration{});
  ::testing::internal::CaptureStdout();
  script_->open_gate();
  // Waits for the value true; the event on connecting carried false.
  const auto* done =
      log.until([](const FusionEvent& e) { return e == FusionEvent(fe::Calibrated{true}); });
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done);
  // The prefix stops partway through the number, so its last digits are left open.
  EXPECT_TRUE(out.starts_with("Calibration auto-completing after 500")) << out;
  shutdown_ar_bridge(bridge);

  std::ifstream file(dir_.path() / "calibration_data_xreal_one.json");
  std::stringstream text;
  text << file.rdbuf();
  const auto saved = json::from_json<CalibrationData>(text.str());
  ASSERT_TRUE(saved) << text.str();
  // All samples are equal, so their mean is the sample itself. The tolerance leaves room for
  // rounding: floats near 0.1 lie about 7.5e-9 apart, so 1e-7 is some 13 steps.
  EXPECT_NEAR(saved->gyro_bias.x, 0.003f, 1e-7f);
  EXPECT_NEAR(saved->gyro_bias.y, -0.002f, 1e-7f);
  EXPECT_NEAR(saved->accel_bias.y, 0.1f, 1e-7f);
  // The samples set no magnetometer value, so this bias stays zero.
  EXPECT_EQ(saved->mag_bias, glm::vec3(0.0f));
  EXPECT_EQ(saved->quat_bias, glm::quat(1, 0, 0, 0));
}

// A bridge thread held up in a read: the exit gives up after 50 ms, and the release after it does
// not wait again (a second wait would time out too, after 2 s, with a line of its own).
TEST_F(BridgeTest, AThreadThatDoesNotEndInTimeIsLeftToFinish) {
  // On the heap, so that the test can destroy the bridge while its thread is still held.
  auto bridge = std::make_unique<ArBridge>(start());
  {
    EventLog log(*bridge);
    ASSERT_TRUE(log.until_a<fe::Calibrated>());
  }
  script_->close_gate();
  ASSERT_TRUE(script_->wait_for([&] { return script_->read_held; }));
  // Taken while the bridge exists; the shared state outlives it and is the one way left to watch
  // the thread.
  const std::shared_ptr<ThreadFinished> finished = bridge->thread_slot().finished;
  shutdown_ar_bridge(*bridge);
  bridge.reset();
  EXPECT_EQ(
      logs_.texts("ar_bridge::native"),
      std::vector<std::string>{"ar_bridge shutdown timed out after 50ms; continuing app exit"});
  {
    std::lock_guard lock(finished->mutex);
    EXPECT_FALSE(finished->done);  // still held in its read
  }

  // Lets the thread finish within the test, before the fixture clears the script.
  script_->open_gate();
  EXPECT_TRUE(ends(*finished));
}

// ---- No glasses, the idle bridge, and the remote source over real UDP on 127.0.0.1.

TEST(BridgeWithoutGlasses, SendsExactlyOneGlassesErrorAndEnds) {
  TempDir dir;
  ::testing::internal::CaptureStdout();
  // No scripted drivers are passed here, so the test expects a machine without glasses attached.
  ArBridge bridge = start_ar_bridge(std::nullopt, std::nullopt, dir.path(), kPlain);
  EventLog log(bridge);
  // Nothing was connected, so no GlassDisconnected follows the error.
  EXPECT_EQ(log.to_the_end(),
            std::vector<FusionEvent>{fe::Error{"GlassesError: Glasses not found"}});
  EXPECT_TRUE(log.closed());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Starting ar_bridge\n");
}

// An idle bridge has no thread and its channels are closed from the start: each command is refused
// with one log line, and shutting down adds none.
TEST(IdleBridge, RefusesEveryCommandAndShutsDownAtOnce) {
  logging::testing::LogCapture logs;
  ArBridge bridge = idle_ar_bridge();
  send_fusion_command(bridge, fc::Recenter{});
  send_fusion_command(bridge, fc::StartCalibration{});
  {
    std::lock_guard lock(bridge.thread_slot().mutex);
    EXPECT_FALSE(bridge.thread_slot().thread);  // nothing to wait for
  }
  shutdown_ar_bridge(bridge);
  EXPECT_EQ(bridge.event_receiver().try_recv().error(), ar_drivers::TryRecvError::Disconnected);
  EXPECT_EQ(bridge.camera_frame_receiver(), nullptr);
  EXPECT_EQ(logs.texts("ar_bridge::native"),
            (std::vector<std::string>{"Error sending command: SendError(..)",
                                      "Error sending command: SendError(..)"}));
}

void send_pose(ar_drivers::testing::UdpSender& sender, const glm::quat& orientation,
               const glm::vec3& position) {
  sender.send(ar_driver_utils::pose_to_opentrack_packet(orientation, position));
}

// Runs the bridge on the real remote source. The members are optional because they are filled in
// SetUp, each needing the one before; log_ refers to bridge_ and is declared after it, so it is
// destroyed first.
class RemoteBridgeTest : public testing::Test {
 protected:
  // Starts on a free port of 127.0.0.1 and reads the port from the bridge's announcement.
  void SetUp() override {
    ::testing::internal::CaptureStdout();
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    bridge_.emplace(start_ar_bridge(
        std::nullopt, ar_driver_utils::device_kind::Remote{"127.0.0.1:0"}, dir_.path(), kPlain));
    log_.emplace(*bridge_);
    // Once this event is in, the address has been printed. The capture is ended before the first
    // assertion, so a failure does not leave it running.
    const auto* connected = log_->until_a<fe::GlassConnected>();
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->name, "Remote");
    const std::string prefix = "Starting ar_bridge\nLocal IP address: 127.0.0.1:";
    ASSERT_TRUE(out.starts_with(prefix)) << out;
    // stoi stops at the first character that is not a digit, so 50123 followed by a line break
    // gives 50123.
    sender_.emplace(std::stoi(out.substr(prefix.size())));
    ASSERT_TRUE(log_->until_a<fe::Calibrated>());
  }

  // The thread ends on Shutdown by itself, with or without datagrams: reads time out, so
  // commands are served.
  void expect_shutdown() {
    const std::shared_ptr<ThreadFinished> finished = bridge_->thread_slot().finished;
    send_fusion_command(*bridge_, fc::Shutdown{});
    // Waits before shutdown_ar_bridge is called, so it is the command alone that ended the thread.
    EXPECT_TRUE(ends(*finished));
    shutdown_ar_bridge(*bridge_);
    // Empty means that no command was refused and no wait timed out.
    EXPECT_TRUE(logs_.texts("ar_bridge::native").empty());
    EXPECT_EQ(log_->to_the_end().back(), FusionEvent(fe::GlassDisconnected{"Remote"}));
    EXPECT_TRUE(log_->closed());
  }

  TempDir dir_;
  logging::testing::LogCapture logs_;
  std::optional<ArBridge> bridge_;
  std::optional<EventLog> log_;
  std::optional<ar_drivers::testing::UdpSender> sender_;
};

TEST_F(RemoteBridgeTest, ConnectsAsRemoteWithNoSettingsAndNoCalibration) {
  // SetUp stopped taking events at Calibrated, so the list holds what connecting produced.
  EXPECT_EQ(log_->events(),
            (std::vector<FusionEvent>{fe::GlassConnected{"Remote"}, fe::SupportedGlassSettings{},
                                      fe::Calibrated{false}}));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "calibration_data_remote.json"));
  expect_shutdown();
}

TEST_F(RemoteBridgeTest, UpdatesFollowTheSentPosesAndRecenterGivesTheIdentity) {
  const glm::quat first = glm::angleAxis(0.4f, glm::vec3(0, 1, 0));
  send_pose(*sender_, first, {0.1f, 0.2f, 0.3f});
  const auto* update = log_->until_a<fe::UpdateImu>();
  ASSERT_TRUE(update);
  // The expected pose goes through the same packing and unpacking as the sent one. Both are
  // rounded alike, so exact comparison works.
  const auto sent =
      ar_driver_utils::opentrack_packet_to_pose(ar_driver_utils::opentrack_packet_values(
          ar_driver_utils::pose_to_opentrack_packet(first, glm::vec3(0.1f, 0.2f, 0.3f))));
  EXPECT_EQ(update->orientation, sent.orientation);
  EXPECT_EQ(update->position, sent.position);

  // A short datagram in between is dropped; the bridge goes on.
  const std::array<std::uint8_t, 10> short_datagram{};
  sender_->send(short_datagram);
  const glm::quat second = glm::angleAxis(-0.3f, glm::vec3(1, 0, 0));
  for (int i = 0; i < 80; ++i)
    send_pose(*sender_, second, {0, 0, 0});
  fe::UpdateImu last;
  // Takes one update for each of the eighty datagrams and compares the last, which leaves the
  // earlier ones free to be still on their way from the first pose.
  for (int i = 0; i < 80; ++i) {
    const auto* next = log_->until_a<fe::UpdateImu>();
    ASSERT_TRUE(next) << i;
    // Copied, because the next call may move the stored events.
    last = *next;
  }
  // q and -q are the same rotation, so the sign of the dot product is ignored.
  EXPECT_NEAR(std::fabs(glm::dot(last.orientation, second)), 1.0f, 1e-5f);

  send_fusion_command(*bridge_, fc::Recenter{});
  const auto* centred = log_->until_a<fe::UpdateImu>();
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->orientation, glm::quat(1, 0, 0, 0));
  expect_shutdown();
}

}  // namespace
}  // namespace ar_bridge
