/*
 * Runs the Nreal Light driver against a simulated pair of HID devices, the MCU and the IMU, and
 * checks what it writes, returns and logs. A test usually puts a simulator on the fixture's bus,
 * opens the driver through open(), queues reports and then reads events or calls settings. The
 * simulator must exist before the driver is opened, because opening already exchanges
 * configuration and startup commands with it. Time moves only when a test changes the manual
 * clock, which makes the heartbeat timing exact.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ar_drivers/discovery.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "nreal_light/device.h"
#include "nreal_light/tests/simulator.h"

namespace ar_drivers::nreal_light {
namespace {

using namespace std::chrono_literals;
using ar_drivers::testing::Report;
using logging::testing::LogCapture;
using testing::frame;
using testing::GlassesScript;
using testing::NrealLightSimulator;
using Bytes = std::vector<std::uint8_t>;
using ImuWrite = std::pair<std::uint8_t, std::uint8_t>;

Bytes bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A clock the test moves by hand.
struct ManualClock {
  // The function returned by clock() reads this field through this, so a driver sees each change
  // at once, and the ManualClock must outlive every driver that was given its clock.
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  Clock clock() {
    return [this] { return now; };
  }
};

class NrealLightDeviceTest : public ::testing::Test {
 protected:
  // ASSERT macros need a void function, so a failed open is recorded with ADD_FAILURE and reported
  // as nullptr; callers stop on it with ASSERT_TRUE(driver).
  std::unique_ptr<NrealLightDevice> open() {
    auto driver = open_nreal_light(manager, time.clock());
    if (!driver) ADD_FAILURE() << driver.error().text();
    return driver ? std::move(*driver) : nullptr;
  }
  std::size_t heartbeats(const NrealLightSimulator& glasses) {
    // Compares whole packets, so the startup commands, which share category 0x40 in one case, are
    // not counted.
    return std::ranges::count(glasses.mcu_commands(), NrealPacket{0x40, 'K', bytes("x")});
  }

  LogCapture log;
  ManualClock time;
  testing::SimulatedHid hid;
  ar_drivers::testing::SimulatedUsbBus usb;
  // Built from hid and usb, so it has to be declared after them: members are initialized in
  // declaration order.
  HidManager manager{hid, usb};
};

TEST_F(NrealLightDeviceTest, StartsWithItsConfigurationThenTheMcu) {
  NrealLightSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->name(), "Nreal Light");
  EXPECT_EQ(driver->biases(), (ImuBiases{{0.5f, 1.5f, 2.5f}, {0.25f, 0.5f, 0.75f}}));
  const auto imu = glasses.imu_commands();
  ASSERT_GE(imu.size(), 4u);
  // The stream command with 0 comes first and the one with 1 last, so the configuration is read
  // while no stream has been asked for.
  EXPECT_EQ(imu[0], ImuWrite(0x19, 0x00));
  EXPECT_EQ(imu[1], ImuWrite(0x14, 0x00));
  EXPECT_EQ(imu.back(), ImuWrite(0x19, 0x01));
  EXPECT_EQ(std::ranges::count(imu, ImuWrite(0x15, 0x00)), 4);
  EXPECT_TRUE(glasses.streaming());
  // The exact list also shows that opening the driver sends no heartbeat.
  EXPECT_EQ(glasses.mcu_commands(),
            (std::vector<NrealPacket>{
                {0x40, '3', bytes("1")}, {'1', 'L', bytes("1")}, {'1', 'N', bytes("1")}}));
  EXPECT_EQ(log.texts("ar_drivers::nreal_light"),
            (std::vector<std::string>{"NrealLight IMU: accelerometer bias: [0.5, 1.5, 2.5]",
                                      "NrealLight IMU: gyro bias: [0.25, 0.5, 0.75]"}));
}

TEST_F(NrealLightDeviceTest, HeartbeatOnlyAfterTwoHundredFiftyMilliseconds) {
  NrealLightSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  // The limit is strict: 100 + 150 = 250 ms sends nothing and 1 ms more sends the first. The count
  // then restarts from that heartbeat, so the next one is due after another 251 ms. A gap of 10 s
  // gives a single heartbeat, with no catching up.
  const struct {
    std::chrono::milliseconds advance;
    std::size_t heartbeats;
  } steps[] = {{100ms, 0}, {150ms, 0}, {1ms, 1}, {100ms, 1}, {150ms, 1}, {1ms, 2}, {10s, 3}};
  for (const auto& step : steps) {
    time.now += step.advance;
    // Gives the read something to return; without a report it would end in a timeout error.
    glasses.push_sample({});
    ASSERT_TRUE(driver->read_event());
    EXPECT_EQ(heartbeats(glasses), step.heartbeats);
  }
  const Report written = glasses.mcu().writes().back();
  const Frame heartbeat = encode_nreal_packet(0x40, 'K', bytes("x")).value();
  EXPECT_EQ(written, Report(heartbeat.begin(), heartbeat.end()));

  // A failed heartbeat is the read's result and is tried again at the next read.
  time.now += 300ms;
  glasses.mcu().fail_writes(HidError::other("write refused"));
  EXPECT_EQ(driver->read_event().error().text(), "HID error: write refused");
  glasses.mcu().fail_writes(std::nullopt);
  // The clock has not moved since the failed write, so the fourth heartbeat shows that a failure
  // does not restart the interval.
  glasses.push_sample({});
  ASSERT_TRUE(driver->read_event());
  EXPECT_EQ(heartbeats(glasses), 4u);
}

TEST_F(NrealLightDeviceTest, PendingMcuReportsComeOutBeforeSamples) {
  NrealLightSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  // These four frames arrive ahead of the serial number's reply, which would be category '4' with
  // command 'C'. None matches, so serial_number has to set all of them aside and still find its
  // answer.
  glasses.send_before_next_reply({frame('5', 'K', "UP"), frame('2', 'C', "stray"),
                                  frame('5', 'P', "near"), frame('3', '3', "1")});
  EXPECT_EQ(driver->serial_number().value(), "NL-0042");
  EXPECT_EQ(driver->pending_packets(), 4u);
  // Two samples are enough for the four reads below, because only the '2' and '3' packets are no
  // reports and let a sample through.
  glasses.push_sample({});
  glasses.push_sample({});
  using namespace glasses_event;
  // One kept packet per read; one that is no report gives way to a sample.
  EXPECT_EQ(driver->read_event(), GlassesEvent(Key{0}));
  EXPECT_TRUE(std::holds_alternative<Imu>(driver->read_event().value()));
  EXPECT_EQ(driver->read_event(), GlassesEvent(ProximityNear{}));
  EXPECT_TRUE(std::holds_alternative<Imu>(driver->read_event().value()));
  EXPECT_EQ(driver->pending_packets(), 0u);

  // This report arrives directly rather than from the kept packets, and it still comes out before
  // the waiting sample.
  glasses.mcu().push_report(frame('5', 'L', "+ff"));
  glasses.push_sample({});
  EXPECT_EQ(driver->read_event(), GlassesEvent(AmbientLight{255}));
  EXPECT_TRUE(std::holds_alternative<Imu>(driver->read_event().value()));
  EXPECT_EQ(driver->read_event().error(), DeviceError::packet_timeout());
  // The MCU is polled without waiting, and the read waits up to 250 ms on the IMU only. The other
  // way round, a quiet MCU would hold back the samples.
  EXPECT_EQ(glasses.mcu().read_timeouts().back(), 0);
  EXPECT_EQ(glasses.imu().read_timeouts().back(), 250);
}

TEST_F(NrealLightDeviceTest, AMalformedMcuFrameIsDroppedAndSamplesGoOn) {
  NrealLightSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  // Three different failures: no end marker, a value above 0xFFFF, and a byte that is not UTF-8.
  // The first fails in decode_nreal_packet, the other two in report_event, hence the different log
  // texts below.
  const Report malformed[] = {bytes("\x02:5:K"), frame('5', 'L', "10000"), frame('5', 'L', "\xFF")};
  for (const Report& report : malformed) {
    glasses.mcu().push_report(report);
    glasses.push_sample({});
    EXPECT_TRUE(std::holds_alternative<glasses_event::Imu>(driver->read_event().value()));
  }
  EXPECT_EQ(log.texts("ar_drivers::nreal_light"),
            (std::vector<std::string>{
                "NrealLight IMU: accelerometer bias: [0.5, 1.5, 2.5]",
                "NrealLight IMU: gyro bias: [0.25, 0.5, 0.75]",
                "NrealLight: dropping a malformed MCU frame",
                "NrealLight: dropping an MCU report: Invalid number in ambient light msg",
                "NrealLight: dropping an MCU report: Invalid utf-8 in ambient light msg"}));
  // Starts like a sample but is far below 100 bytes. The same read drops it and goes on to the
  // full sample behind it.
  glasses.imu().push_report(Bytes{0x01, 0x00});
  glasses.push_sample({});
  EXPECT_TRUE(driver->read_event());
  EXPECT_EQ(log.texts("ar_drivers::nreal_light").back(),
            "NrealLight IMU: dropping a sample report of 2 bytes");
}

TEST_F(NrealLightDeviceTest, DisplayModesRoundTrip) {
  // Starting at '4' shows that the first read takes the mode from the glasses and does not assume
  // Normal.
  NrealLightSimulator glasses(hid, {.display_code = '4'});
  const auto driver = open();
  ASSERT_TRUE(driver);
  using common_kvo::glass_setting::DisplayMode;
  EXPECT_EQ(driver->read_setting(GlassSettingKind::DisplayMode),
            GlassSetting(DisplayMode{common_kvo::DisplayMode::StereoHighRefreshRate}));
  for (const auto mode :
       {common_kvo::DisplayMode::Normal, common_kvo::DisplayMode::HalfSBS,
        common_kvo::DisplayMode::Stereo, common_kvo::DisplayMode::StereoHighRefreshRate}) {
    ASSERT_TRUE(driver->apply_setting(DisplayMode{mode}));
    EXPECT_EQ(driver->read_setting(GlassSettingKind::DisplayMode), GlassSetting(DisplayMode{mode}));
  }
  EXPECT_EQ(glasses.display_code(), '4');
  // Compared again after the refused modes: the count must not change, so a mode without a code is
  // turned down before a frame is sent.
  const std::size_t sent = glasses.mcu_commands().size();
  for (const auto mode :
       {common_kvo::DisplayMode::UltraWide, common_kvo::DisplayMode::UltraWideHighRefreshRate}) {
    EXPECT_EQ(driver->apply_setting(DisplayMode{mode}).error().text(),
              "Display mode not supported");
  }
  EXPECT_EQ(glasses.mcu_commands().size(), sent);
  EXPECT_EQ(driver->apply_setting(common_kvo::glass_setting::Brightness{1}).error(),
            DeviceError::not_implemented());
  EXPECT_EQ(driver->apply_setting(common_kvo::glass_setting::NativeDisplayMode{}).error(),
            DeviceError::not_implemented());
  EXPECT_EQ(driver->read_setting(GlassSettingKind::Volume).error(), DeviceError::not_implemented());
}

TEST_F(NrealLightDeviceTest, ARefusedModeAndABadSerialAreErrors) {
  // C3 opens a two-byte UTF-8 sequence that never continues, so the serial number is not valid
  // text.
  NrealLightSimulator glasses(hid, {.serial = "\xC3", .accepts_modes = false});
  const auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(
      driver->apply_setting(common_kvo::glass_setting::DisplayMode{common_kvo::DisplayMode::Stereo})
          .error()
          .text(),
      "Display mode setting unsuccessful");
  EXPECT_EQ(driver->serial_number().error().text(), "Serial number was not utf-8");
}

TEST_F(NrealLightDeviceTest, CommandsKeepWhatIsNotTheirReply) {
  struct Case {
    std::vector<Report> before_reply;
    std::string error;
    std::size_t pending;
  };
  const Case cases[] = {
      {std::vector<Report>(64, frame('3', 'C', "echo")), "Received too many unrelated packets", 64},
      {{frame('5', 'K', "UP"), bytes("\x02:5:K:UP")}, "Malformed packet received", 1},
  };
  for (const Case& c : cases) {
    // A new bus for each case keeps one simulator's devices and queued reports away from the next.
    // open() cannot be used here because it is tied to the fixture's manager.
    testing::SimulatedHid case_hid;
    HidManager case_manager{case_hid, usb};
    NrealLightSimulator glasses(case_hid);
    const auto driver = open_nreal_light(case_manager, time.clock());
    ASSERT_TRUE(driver);
    glasses.send_before_next_reply(c.before_reply);
    const auto serial = (*driver)->serial_number();
    ASSERT_FALSE(serial) << c.error;
    EXPECT_EQ(serial.error().text(), c.error);
    EXPECT_EQ((*driver)->pending_packets(), c.pending);
    // The failed call left its answer unread in the queue, and the next call must be able to take
    // it.
    EXPECT_EQ((*driver)->serial_number().value(), "NL-0042");  // the late reply
  }
}

TEST_F(NrealLightDeviceTest, ConfigurationFaultsFailCreation) {
  struct Case {
    GlassesScript script;
    std::string error;
  };
  std::vector<std::uint8_t> bad_json = testing::config_blob("{\"IMU\":");
  const Case cases[] = {
      {{.config_piece = 62}, "Invalid glasses config (piece longer than its report)"},
      {{.endless_config = true}, "Invalid glasses config (too long)"},
      {{.config = bad_json}, "Invalid glasses config format (JSON parse error)"},
  };
  for (const Case& c : cases) {
    testing::SimulatedHid case_hid;
    HidManager case_manager{case_hid, usb};
    NrealLightSimulator glasses(case_hid, c.script);
    const auto driver = open_nreal_light(case_manager, time.clock());
    ASSERT_FALSE(driver) << c.error;
    EXPECT_EQ(driver.error().text(), c.error);
    // When creation fails, both devices must have been closed again, whichever step went wrong.
    EXPECT_EQ(glasses.mcu().open_handles(), 0);
    EXPECT_EQ(glasses.imu().open_handles(), 0);
  }
}

TEST_F(NrealLightDeviceTest, ABlobWithoutDocumentGivesZeroBiases) {
  // A run of C3 bytes is not valid UTF-8, yet this is no error: config_in_blob checks the encoding
  // only after it has found a start token.
  NrealLightSimulator glasses(hid, {.config = std::vector<std::uint8_t>(100, 0xC3)});
  const auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->biases(), ImuBiases{});
  EXPECT_EQ(
      log.texts("ar_drivers::nreal_light"),
      std::vector<std::string>{"NrealLight IMU: configuration not found, using default biases"});
  EXPECT_TRUE(glasses.streaming());
}

TEST_F(NrealLightDeviceTest, DiscoveryOpensBothDevices) {
  const DriverContext context{manager};
  // No simulator exists yet, so the bus is empty at this point.
  EXPECT_EQ(detect_glasses(ar_driver_utils::device_kind::Nreal{}, {}, context).error(),
            DeviceError::not_found());
  NrealLightSimulator glasses(hid);
  glasses.imu().fail_opens();
  EXPECT_EQ(detect_glasses(ar_driver_utils::device_kind::Nreal{}, {}, context).error(),
            DeviceError(HidError(HidError::Kind::OpenHidDeviceError)));
  // The MCU had been opened before the IMU refused, so its handle has to be released on the way
  // out.
  EXPECT_EQ(glasses.mcu().open_handles(), 0);
  glasses.imu().fail_opens(false);
  const auto device = detect_glasses(ar_driver_utils::device_kind::Nreal{}, {}, context);
  ASSERT_TRUE(device) << device.error().text();
  EXPECT_EQ((*device)->name(), "Nreal Light");
  // Two opens by ids: one from the attempt that failed on the IMU and one from the attempt that
  // succeeded.
  EXPECT_EQ(glasses.mcu().opens(), std::vector(2, ar_drivers::testing::OpenedBy::Ids));
}

TEST_F(NrealLightDeviceTest, AnUnansweredMcuStartupFailsCreation) {
  NrealLightSimulator glasses(hid);
  // The startup commands go out while the driver is being opened, so a write error there is the
  // result of opening and keeps its text.
  glasses.mcu().fail_writes(HidError::other("stalled"));
  EXPECT_EQ(open_nreal_light(manager, time.clock()).error().text(), "HID error: stalled");
}

}  // namespace
}  // namespace ar_drivers::nreal_light
