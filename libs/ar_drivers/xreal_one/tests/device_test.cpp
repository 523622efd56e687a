/*
 * Runs the driver against local sockets that play the glasses' stream and control ports. Link
 * opens both listeners, connects the driver and accepts its two connections; the tests then write
 * frames to one peer and read commands from the other. The discovery tests put simulated HID
 * devices in front of this, and the last one drives the whole bridge. Network cases run through
 * in_glasses_network, which skips the test when such a network is refused.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ar_bridge/ar_bridge.h"
#include "ar_drivers/driver_shutdown.h"
#include "ar_drivers_testing/simulated_hid.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "frames.h"
#include "glasses_network.h"
#include "platform_testing/temp_dir.h"
#include "xreal_one/device.h"

namespace ar_drivers::xreal_one {
namespace {

namespace fe = common_kvo::fusion_event;
namespace fc = common_kvo::fusion_command;
namespace setting = common_kvo::glass_setting;
using std::chrono::milliseconds;
using testing::Bytes;
using testing::frame;
using testing::joined;
using testing::Listener;
using testing::Peer;

// Upper limit on the wait for a command that the bridge sends from its own side.
constexpr milliseconds kPeerWait{2000};

Bytes bytes_of(const Command& command) {
  return Bytes(command.begin(), command.end());
}

// Gives 0 for an error and for an event that is not IMU data, so the frames in these tests carry
// non-zero times. A frame stamped 2'000'000 ns yields 2000.
std::uint64_t timestamp_of(const DeviceResult<GlassesEvent>& event) {
  if (!event) return 0;
  const auto* imu = std::get_if<glasses_event::Imu>(&*event);
  return imu ? imu->sample.timestamp_us : 0;
}

// The glasses' two ports and the driver connected to them.
struct Link {
  explicit Link(std::uint16_t product_id = 0x0437, XrealOneModel model = XrealOneModel::One) {
    // Both listeners are members with initializers and so exist before this body runs. The kernel
    // completes the connections while they wait in the listen queues, which lets one thread
    // connect first and accept afterwards.
    auto connected = connect_xreal_one(product_id, model);
    if (!connected) {
      // ASSERT macros cannot be used in a constructor, so the failure is recorded here and the
      // empty members make up() false. Tests check up() before they touch the peers.
      ADD_FAILURE() << connected.error().text();
      return;
    }
    device = std::move(*connected);
    stream = imu.accept();
    commands = control.accept();
  }
  bool up() const { return device && stream && commands; }

  Listener imu{kImuPort};
  Listener control{kControlPort};
  std::unique_ptr<GlassesDevice> device;
  std::optional<Peer> stream;
  std::optional<Peer> commands;
};

class XrealOneLinkTest : public ::testing::Test {
 protected:
  // Runs the case inside a network of its own where the glasses' address exists.
  void in_glasses_network(const std::function<void()>& body) {
    // The skip returns from this helper alone, and an ASSERT inside the body leaves just that
    // lambda. Code placed after the call in a test would still run in both cases.
    if (auto refused = testing::run_in_glasses_network(body)) GTEST_SKIP() << *refused;
  }
};

TEST_F(XrealOneLinkTest, DecodesSplitAndGarbledFramesOffTheStream) {
  in_glasses_network([] {
    Link link;
    ASSERT_TRUE(link.up());
    const Bytes second = frame(2'000'000, {0.5f, 0, 0});
    // The stray 0x28 equals the first header byte and stands right before a real header, so the
    // search must not lose the frame behind it. The second frame stops after 30 of its 84 bytes.
    link.stream->send(joined(
        {Bytes{0xEE, 0x28}, frame(1'000'000, {}), Bytes(second.begin(), second.begin() + 30)}));
    EXPECT_EQ(timestamp_of(link.device->read_event()), 1000u);
    // The remaining 54 bytes complete the frame that was left waiting in the buffer.
    link.stream->send(std::span(second).subspan(30));
    const auto event = link.device->read_event();
    EXPECT_EQ(timestamp_of(event), 2000u);
    // The frame's x rate of 0.5 comes out negated by the axis change.
    EXPECT_EQ(std::get<glasses_event::Imu>(*event).sample.gyroscope, (Vec3{-0.5f, 0, 0}));

    Bytes garbled = frame(3'000'000, {});
    // The accelerometer starts at 46, so its y occupies bytes 50 to 53, lowest first. Byte 53
    // holds the sign and the upper exponent bits; 0x7F there makes a huge but finite number, which
    // the range check rejects.
    garbled[53] = 0x7F;  // the accelerometer's y far beyond 100
    link.stream->send(
        joined({garbled, Bytes(1000, 0x00), frame(4'000'000, {}), frame(5'000'000, {})}));
    // The garbled frame and the zeros are passed over within one call. The frame behind 4000
    // arrived in the same write and must stay buffered for the next call.
    EXPECT_EQ(timestamp_of(link.device->read_event()), 4000u);
    EXPECT_EQ(timestamp_of(link.device->read_event()), 5000u);
  });
}

TEST_F(XrealOneLinkTest, ClosingTheStreamEndsReading) {
  in_glasses_network([] {
    Link link;
    ASSERT_TRUE(link.up());
    link.stream->send(frame(1'000'000, {}));
    link.stream->close();
    ::testing::internal::CaptureStdout();
    // The frame sent before the close is still delivered; the end of the stream is reported by the
    // read after it.
    EXPECT_TRUE(link.device->read_event());
    const auto closed = link.device->read_event();
    // The capture is ended before the ASSERT below, which could otherwise leave the lambda with
    // output still redirected.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Connection closed\n");
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(),
              DeviceError(IoError(IoErrorKind::UnexpectedEof, "Connection closed")));
  });
}

TEST_F(XrealOneLinkTest, AQuietStreamTimesOutAtOnceWhenTheDriversShutDown) {
  in_glasses_network([] {
    Link link;
    ASSERT_TRUE(link.up());
    set_driver_shutdown();
    ::testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    const auto quiet = link.device->read_event();
    const auto waited = std::chrono::steady_clock::now() - start;
    // Cleared before the first ASSERT that can return early, so a failing check does not leave the
    // shutdown flag set.
    clear_driver_shutdown();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error reading glasses event: Resource temporarily unavailable\n");
    ASSERT_FALSE(quiet);
    EXPECT_EQ(quiet.error(), DeviceError::packet_timeout());
    // An ordinary quiet read would last about kReadTimeout; finishing in under half of it shows
    // that the flag cut the wait short.
    EXPECT_LT(waited, kReadTimeout / 2);
  });
}

TEST_F(XrealOneLinkTest, GarbageWithoutFramesGivesTheBridgeItsTurn) {
  in_glasses_network([] {
    Link link;
    ASSERT_TRUE(link.up());
    // Twice what one read_event may take even if each read fills its chunk, so the first call has
    // to give up before the frame. No 0x11 occurs in the header, so the garbage can never start a
    // frame.
    const Bytes garbage(kMaxReadsPerEvent * kReadChunk * 2, 0x11);
    // Sending happens on a second thread because this much data may fill the socket buffers and
    // block until the driver reads.
    std::thread flood([&] {
      pthread_setname_np(pthread_self(), "garbage_flood");
      link.stream->send(joined({garbage, frame(6'000'000, {})}));
    });
    const auto first = link.device->read_event();
    DeviceResult<GlassesEvent> next = first;
    // Reads may return less than a full chunk, so the garbage can take several turns; the loop
    // stops at the first event.
    for (int turn = 0; turn < 8 && !next; ++turn)
      next = link.device->read_event();
    // Joined before the checks, since destroying a thread that is still joinable ends the process.
    flood.join();
    EXPECT_EQ(first, std::unexpected(DeviceError::packet_timeout()));
    EXPECT_EQ(timestamp_of(next), 6000u);
  });
}

TEST_F(XrealOneLinkTest, CommandsArriveOnTheControlPort) {
  in_glasses_network([] {
    Link link;
    ASSERT_TRUE(link.up());
    GlassesDevice& glasses = *link.device;
    // Both refusals come before the accepted settings, so any bytes they wrongly sent would show
    // up at the front of the received data.
    EXPECT_FALSE(glasses.apply_setting(setting::Brightness{11}));
    EXPECT_FALSE(glasses.apply_setting(setting::DisplayMode{DisplayMode::HalfSBS}));
    ASSERT_TRUE(glasses.apply_setting(setting::Brightness{7}));
    ASSERT_TRUE(glasses.apply_setting(setting::DisplayMode{DisplayMode::StereoHighRefreshRate}));
    ASSERT_TRUE(glasses.apply_setting(setting::ElectrochromicFilm{2}));
    const Bytes expected =
        joined({bytes_of(brightness_command(7)), bytes_of(display_mode_command(true)),
                bytes_of(electrochromic_film_command(2))});
    // Asks for 43 bytes where three commands make 42. The extra byte never comes in a correct run,
    // so the call waits out its 200 ms and would expose anything sent in excess.
    EXPECT_EQ(link.commands->receive(expected.size() + 1, milliseconds(200)), expected);
    EXPECT_EQ(glasses.read_setting(GlassSettingKind::Brightness),
              GlassSetting(setting::Brightness{7}));
    // The command bytes hold just the stereo flag, so the high refresh rate part of this answer
    // can come from the remembered setting alone.
    EXPECT_EQ(glasses.read_setting(GlassSettingKind::DisplayMode),
              GlassSetting(setting::DisplayMode{DisplayMode::StereoHighRefreshRate}));
    EXPECT_EQ(glasses.read_setting(GlassSettingKind::ElectrochromicFilm),
              GlassSetting(setting::ElectrochromicFilm{2}));
  });
}

TEST_F(XrealOneLinkTest, AFailedCommandKeepsTheValueAppliedBefore) {
  in_glasses_network([] {
    Link link;
    ASSERT_TRUE(link.up());
    ASSERT_TRUE(link.device->apply_setting(setting::Brightness{4}));
    link.commands->close();
    // Follows the last value whose write succeeded: 4 if the first attempt already fails, 9 if
    // some were still taken.
    std::uint8_t last_sent = 4;
    // A default-constructed result counts as success, which lets the loop start.
    DeviceResult<void> applied;
    // The first write after the glasses closed may still be taken; a later one fails.
    for (int attempt = 0; attempt < 100 && applied; ++attempt) {
      applied = link.device->apply_setting(setting::Brightness{9});
      if (applied) {
        last_sent = 9;
        // Gives the closed peer's reset time to arrive, so that a following write can see it. At 5
        // ms each, 100 attempts sleep for half a second at the longest.
        std::this_thread::sleep_for(milliseconds(5));
      }
    }
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().kind(), DeviceError::Kind::IoError);
    // The remembered value must match the last successful write and not the attempt that failed.
    EXPECT_EQ(link.device->read_setting(GlassSettingKind::Brightness),
              GlassSetting(setting::Brightness{last_sent}));
  });
}

TEST_F(XrealOneLinkTest, AnswersForEachModel) {
  in_glasses_network([] {
    const struct {
      std::uint16_t product_id;
      XrealOneModel model;
      std::string_view name;
      // The expected serial is the product id written in decimal: 0x0437 is 1079 and 0x1D9C is
      // 7580.
      std::string serial;
      std::optional<float> pitch;
    } cases[] = {
        {0x0435, XrealOneModel::OnePro, "Xreal OnePro", "1077", -35.0f},
        {0x0437, XrealOneModel::One, "Xreal One", "1079", std::nullopt},
        {0x043E, XrealOneModel::OneS, "Xreal OneS", "1086", std::nullopt},
        {0x1D9C, XrealOneModel::R1, "Xreal R1", "7580", std::nullopt},
    };
    for (const auto& c : cases) {
      // Built anew in each pass; the previous Link is destroyed at the end of its pass, which
      // frees the two fixed ports for this one.
      Link link(c.product_id, c.model);
      ASSERT_TRUE(link.up());
      EXPECT_EQ(link.device->name(), c.name);
      EXPECT_EQ(link.device->serial_number().value(), std::optional(c.serial));
      EXPECT_EQ(link.device->pitch_adjustment(), c.pitch);
      EXPECT_EQ(link.device->supported_settings(),
                (std::vector{GlassSettingKind::DisplayMode, GlassSettingKind::Brightness,
                             GlassSettingKind::ElectrochromicFilm}));
      EXPECT_EQ(link.device->setting_range(GlassSettingKind::Brightness), 10);
      EXPECT_EQ(link.device->setting_range(GlassSettingKind::ElectrochromicFilm), 2);
      // Display modes are a choice and not a level, so no upper limit is given for them.
      EXPECT_EQ(link.device->setting_range(GlassSettingKind::DisplayMode), std::nullopt);
    }
  });
}

TEST_F(XrealOneLinkTest, APortThatNeverAnswersTimesOutTheConnect) {
  in_glasses_network([] {
    // A bare socket is used here because the test needs a port that listens with the smallest
    // queue and never accepts.
    platform::UniqueFd full(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kImuPort);
    ::inet_pton(AF_INET, kGlassesAddress, &address.sin_addr);
    ASSERT_EQ(::bind(full.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(full.get(), 0), 0);
    // Connections nobody accepts fill the queue; the next handshake goes unanswered.
    std::vector<TcpStream> queued;
    // Some of these attempts may time out themselves; they are there to use up the queue, so their
    // failures are ignored.
    for (int i = 0; i < 4; ++i) {
      if (auto stream = TcpStream::connect(kGlassesAddress, kImuPort, milliseconds(100))) {
        queued.push_back(std::move(*stream));
      }
    }
    const auto late = TcpStream::connect(kGlassesAddress, kImuPort, milliseconds(100));
    full.reset();
    ASSERT_FALSE(late);
    // The error must be the time-out from waiting on the handshake, not a refusal, because the
    // port does have a listener.
    EXPECT_EQ(late.error().kind(), IoErrorKind::TimedOut);
  });
}

class XrealOneDiscoveryTest : public XrealOneLinkTest {
 protected:
  // Each of the later members is built from earlier ones, so the declaration order matters:
  // devices first, then the manager, then the context.
  ar_drivers::testing::SimulatedHid hid;
  ar_drivers::testing::SimulatedUsbBus usb;
  HidManager manager{hid, usb};
  DriverContext context{manager};
};

TEST_F(XrealOneDiscoveryTest, FindsTheGlassesAmongTheHidDevicesAndConnects) {
  hid.add(ar_drivers::testing::hid_info(0x3318, 0x0424));  // an XREAL Air
  // The vendor id differs from that of the first device, so detection has to accept more than one
  // vendor. The first device must be passed over although it is listed earlier.
  hid.add(ar_drivers::testing::hid_info(0x0B05, 0x043D));
  in_glasses_network([&] {
    // Nobody accepts in this test; listening is enough for the driver's connects to succeed.
    Listener imu(kImuPort), control(kControlPort);
    const auto found = detect(context, ar_driver_utils::device_kind::XrealOne{}, {});
    ASSERT_TRUE(found) << found.error().text();
    EXPECT_EQ((*found)->name(), "Xreal OneS");
    // 0x043D in decimal, which ties the result to the second device.
    EXPECT_EQ((*found)->serial_number().value(), std::optional<std::string>("1085"));
  });
}

TEST_F(XrealOneDiscoveryTest, FailsWithoutGlassesOrWithoutTheirPorts) {
  // With no HID device present the search fails before a connection matters, so this check can run
  // outside the glasses' network.
  EXPECT_EQ(detect(context, ar_driver_utils::device_kind::XrealOne{}, {}).error(),
            DeviceError::not_found());
  hid.add(ar_drivers::testing::hid_info(0x3318, 0x0437));
  in_glasses_network([&] {
    const auto refused = detect(context, ar_driver_utils::device_kind::XrealOne{}, {});
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.error().io_error());
    EXPECT_EQ(refused.error().io_error()->kind(), IoErrorKind::ConnectionRefused);
    // The stream port now answers, so the refusal checked below must come from the control port.
    Listener imu(kImuPort);  // the stream port alone is not enough
    const auto half = detect(context, ar_driver_utils::device_kind::XrealOne{}, {});
    ASSERT_FALSE(half);
    EXPECT_EQ(half.error().io_error()->kind(), IoErrorKind::ConnectionRefused);
  });
}

// The bridge's events, taken until one matches or 5 s pass.
std::vector<common_kvo::FusionEvent> events_until(
    ar_bridge::ArBridge& bridge, const std::function<bool(const common_kvo::FusionEvent&)>& last) {
  std::vector<common_kvo::FusionEvent> taken;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    // Short waits let the loop look at the deadline again about every 50 ms.
    auto next = bridge.event_receiver().recv_timeout(milliseconds(50));
    if (!next) {
      // No further event can come once the sender is gone, so the wait ends early with what was
      // taken.
      if (next.error() == RecvError::Disconnected) break;
      continue;
    }
    taken.push_back(std::move(*next));
    // The matching event is stored before the test, so after a match it is the last element. After
    // a time-out the last element is some other event, or the list is empty.
    if (last(taken.back())) break;
  }
  return taken;
}

template <class E>
bool is(const common_kvo::FusionEvent& event) {
  return std::holds_alternative<E>(event);
}

TEST_F(XrealOneDiscoveryTest, TheBridgeRunsTheGlassesUntilTheyCloseTheStream) {
  hid.add(ar_drivers::testing::hid_info(0x3318, 0x0437));
  platform::testing::TempDir storage;
  in_glasses_network([&] {
    Listener imu(kImuPort), control(kControlPort);
    ::testing::internal::CaptureStdout();
    // Output capture is already on at this point because the bridge's first printed line is
    // checked at the end.
    ar_bridge::ArBridge bridge = ar_bridge::start_ar_bridge(
        std::nullopt, ar_driver_utils::device_kind::XrealOne{}, storage.path(),
        common_kvo::imu_filter::Plain{}, {.drivers = &context});
    auto stream = imu.accept();
    auto commands = control.accept();
    ASSERT_TRUE(stream && commands);
    const auto connected = events_until(bridge, is<fe::Calibrated>);
    // Compares the complete list, so an extra, missing or reordered event before the calibration
    // fails the test.
    EXPECT_EQ(connected,
              (std::vector<common_kvo::FusionEvent>{
                  fe::GlassConnected{"Xreal One"},
                  fe::SupportedGlassSettings{{{GlassSettingKind::DisplayMode, {}},
                                              {GlassSettingKind::Brightness, 10},
                                              {GlassSettingKind::ElectrochromicFilm, 2}}},
                  fe::Calibrated{false}}));

    // Frames 1 ms apart, the second split across two writes: the filter turns with the second.
    const Bytes second = frame(2'000'000, {0, 0, 1.0f});
    stream->send(
        joined({frame(1'000'000, {0, 0, 1.0f}), Bytes(second.begin(), second.begin() + 9)}));
    // Gives the bridge time to read the first piece, so that the last 75 bytes arrive as a
    // separate read.
    std::this_thread::sleep_for(milliseconds(20));
    stream->send(std::span(second).subspan(9));
    EXPECT_TRUE(is<fe::UpdateImu>(events_until(bridge, is<fe::UpdateImu>).back()));

    ar_bridge::send_fusion_command(bridge, fc::ApplyGlassSetting{setting::Brightness{5}});
    // Must follow the apply: reads are answered from the value applied last, and before any was
    // applied this would give an error.
    ar_bridge::send_fusion_command(bridge, fc::ReadGlassSetting{GlassSettingKind::Brightness});
    stream->send(frame(3'000'000, {}));  // wakes the bridge's read
    // Exactly one command long; the read request adds nothing to the control port.
    EXPECT_EQ(commands->receive(14, kPeerWait), bytes_of(brightness_command(5)));
    EXPECT_EQ(events_until(bridge, is<fe::GlassSetting>).back(),
              common_kvo::FusionEvent(fe::GlassSetting{setting::Brightness{5}}));

    stream->close();
    auto last = events_until(bridge, is<fe::GlassDisconnected>);
    // Guards the index below, since size() - 2 would wrap around for a shorter list.
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(
        last[last.size() - 2],
        common_kvo::FusionEvent(fe::Error{
            "ReadError: IoError(Custom { kind: UnexpectedEof, error: \"Connection closed\" })"}));
    // The id joins the name and the serial, 1079 being 0x0437 in decimal.
    EXPECT_EQ(last.back(), common_kvo::FusionEvent(fe::GlassDisconnected{"Xreal One_1079"}));
    // The predicate never matches, so this collects until the channel disconnects or 5 s pass, and
    // shows that nothing follows the disconnect event.
    EXPECT_TRUE(events_until(bridge, [](const auto&) { return false; }).empty());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Just the first and last lines are fixed; what is printed between them is left open.
    EXPECT_TRUE(printed.starts_with("Starting ar_bridge\n")) << printed;
    EXPECT_TRUE(printed.ends_with("Connection closed\n")) << printed;
  });
}

}  // namespace
}  // namespace ar_drivers::xreal_one
