/*
 * Opens drivers on simulated HID glasses and checks both sides: what the driver returns and logs,
 * and which commands reached the glasses. Glasses must be added before the driver is opened, since
 * opening already exchanges commands with them. Reports queue up on an interface and are read in
 * order, so the number still pending tells how far a call read. Some tests put a bare interface in
 * place of the simulated MCU to control its replies themselves. On XBX glasses a keep-alive thread
 * goes on sending while the test runs, so those tests compare only a part of the MCU's command
 * list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ar_drivers/discovery.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/threads.h"
#include "xreal_air/device.h"
#include "xreal_air/tests/simulator.h"

namespace ar_drivers::xreal_air {
namespace {

using namespace std::chrono_literals;
using ar_drivers::testing::SimulatedUsbBus;
using logging::testing::LogCapture;
using testing::GlassesScript;
using testing::RawSample;
using testing::XrealAirSimulator;
using Bytes = std::vector<std::uint8_t>;
using ar_drivers::testing::Report;

GlassSetting display(DisplayMode mode) {
  return common_kvo::glass_setting::DisplayMode{mode};
}

// An XBX model: opening it also runs the MCU start-up and starts the keep-alive thread.
constexpr std::uint16_t kXbxA01 = 0x043F;

// Keeps the order and the repeats, so a comparison checks the sequence and not just which commands
// were sent.
std::vector<std::uint16_t> ids(const std::vector<testing::Command>& commands) {
  std::vector<std::uint16_t> out;
  for (const auto& command : commands)
    out.push_back(command.id);
  return out;
}

// Goes by the thread's name alone, so it cannot tell whose keep-alive is running; a test that
// expects none needs all earlier drivers gone.
bool keep_alive_running() {
  return platform::testing::a_thread_is_named("xreal-keepalive");
}

class XrealAirDeviceTest : public ::testing::Test {
 protected:
  // A failure is recorded but does not end the test, and the result is then null, so callers
  // assert on it before use. Tests that expect opening to fail call open_xreal_air themselves.
  std::unique_ptr<XrealAirDevice> open() {
    auto driver = open_xreal_air(manager);
    if (!driver) ADD_FAILURE() << driver.error().text();
    return driver ? std::move(*driver) : nullptr;
  }

  LogCapture log;
  testing::SimulatedHid hid;
  SimulatedUsbBus usb;
  // Built from the two simulated buses above, so it has to be declared after them.
  HidManager manager{hid, usb};
};

TEST_F(XrealAirDeviceTest, StartsPlainGlassesWithTheirConfiguration) {
  XrealAirSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->name(), "XREAL Air");
  // The biases stay in the glasses' element order here; y and z change places only when a sample
  // is decoded.
  EXPECT_EQ(driver->biases(), (ImuBiases{{0.5f, 1.5f, 2.5f}, {1, 2, 3}}));
  EXPECT_TRUE(glasses.streaming());
  const auto imu = glasses.imu_commands();
  // Stream off, the configuration's length, its two pieces, stream on. The first payload byte of
  // 0x19 is 0 for off and 1 for on.
  EXPECT_EQ(ids(imu), (std::vector<std::uint16_t>{0x19, 0x14, 0x15, 0x15, 0x19}));
  EXPECT_EQ(imu.front().payload[0], 0x00);
  EXPECT_EQ(imu.back().payload[0], 0x01);
  EXPECT_EQ(ids(glasses.mcu_commands()), std::vector<std::uint16_t>{0x15});  // the serial, once
  EXPECT_EQ(log.texts("ar_drivers::xreal_air::imu_device"),
            (std::vector<std::string>{"XrealAir IMU: accelerometer bias: [0.5, 1.5, 2.5]",
                                      "XrealAir IMU: gyro bias: [1.0, 2.0, 3.0]",
                                      "XrealAir IMU: turning on IMU stream"}));
  EXPECT_TRUE(log.texts("ar_drivers::xreal_air").empty());
  EXPECT_EQ(driver->supported_settings(), std::vector{GlassSettingKind::DisplayMode});
  EXPECT_EQ(driver->setting_range(GlassSettingKind::DisplayMode), std::nullopt);
  EXPECT_EQ(driver->pitch_adjustment(), std::nullopt);
}

TEST_F(XrealAirDeviceTest, SamplesComeOutScaledAndBiasedPastOtherReports) {
  XrealAirSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  glasses.imu().push_report(testing::imu_reply(0x19, {}));
  glasses.imu().push_report(Bytes{0x01, 0x02, 0x00});  // cut short: dropped with a line
  RawSample raw;
  // The driver gives whole microseconds and cuts off the rest: 5,000,999 ns becomes 5000, where
  // rounding would give 5001.
  raw.timestamp_ns = 5'000'999;
  raw.gyro = {{1000, -1000, 0}, 1, 1000};  // ±1 degree per second
  raw.accel = {{0, 0, 1000}, 1, 1000};     // 1 g on z
  glasses.push_sample(raw);
  // A single call passes over the stray reply and the short report and returns the sample behind
  // them.
  const auto event = driver->read_event();
  ASSERT_TRUE(event) << event.error().text();
  const auto& sample = std::get<glasses_event::Imu>(*event).sample;
  EXPECT_EQ(sample.timestamp_us, 5000u);
  EXPECT_FLOAT_EQ(sample.gyroscope.x, 0.017453292f + 1);
  // The biases 1, 2, 3 are in the order x, z, y, so y takes the third: -0.017453292 + 3. Likewise
  // the accelerometer's y takes 2.5, and its z takes 1.5 on top of 9.81 for 1 g.
  EXPECT_FLOAT_EQ(sample.gyroscope.y, -0.017453292f + 3);
  EXPECT_FLOAT_EQ(sample.gyroscope.z, 2);
  EXPECT_FLOAT_EQ(sample.accelerometer.x, 0.5f);
  EXPECT_FLOAT_EQ(sample.accelerometer.y, 2.5f);
  EXPECT_FLOAT_EQ(sample.accelerometer.z, 9.81f + 1.5f);
  EXPECT_EQ(log.texts("ar_drivers::xreal_air::imu_device").back(),
            "XrealAir IMU: dropping a sample report of 3 bytes");
  // The queue is empty now, which is a timeout and not a failure of the device.
  EXPECT_EQ(driver->read_event().error(), DeviceError::packet_timeout());
}

TEST_F(XrealAirDeviceTest, AStreamOfOtherReportsStillGivesTheCallerItsTurn) {
  XrealAirSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  for (int i = 0; i < 70; ++i)
    glasses.imu().push_report(testing::imu_reply(0x19, {}));
  EXPECT_EQ(driver->read_event().error(), DeviceError::packet_timeout());
  // One call reads at most 64 reports that are not samples: 70 - 64 leaves 6. The next call takes
  // those 6, finds nothing more and times out as well.
  EXPECT_EQ(glasses.imu().pending_reports(), 6u);
  EXPECT_EQ(driver->read_event().error(), DeviceError::packet_timeout());
  glasses.imu().push_read_failure(HidError::other("gone"));
  // A failed read reaches the caller as its own error and is not turned into a timeout, so a lost
  // device can be told from a quiet one.
  EXPECT_EQ(driver->read_event().error().text(), "HID error: gone");
}

TEST_F(XrealAirDeviceTest, SerialNumberAndDisplayModesRoundTrip) {
  XrealAirSimulator glasses(hid, {.product_id = 0x0431, .display_code = 8});
  const auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->serial_number().value(), "XR01");
  EXPECT_EQ(driver->read_setting(GlassSettingKind::DisplayMode),
            GlassSetting(common_kvo::glass_setting::DisplayMode{DisplayMode::HalfSBS}));
  const struct {
    DisplayMode mode;
    std::uint8_t code;
  } written[] = {{DisplayMode::Normal, 1},
                 {DisplayMode::NormalHighRefreshRate, 11},
                 {DisplayMode::Stereo, 3},
                 {DisplayMode::StereoHighRefreshRate, 9},
                 {DisplayMode::HalfSBS, 8}};
  // Each mode is checked at the glasses by its code and then read back, so an error made alike in
  // both directions would still show in the code.
  for (const auto& [mode, code] : written) {
    ASSERT_TRUE(driver->apply_setting(display(mode)));
    EXPECT_EQ(glasses.display_code(), code);
    EXPECT_EQ(driver->read_setting(GlassSettingKind::DisplayMode),
              GlassSetting(common_kvo::glass_setting::DisplayMode{mode}));
  }
  // Taken before the refused modes, to show below that they are turned down without a command
  // being sent.
  const std::size_t sent = glasses.mcu_commands().size();
  for (const auto mode : {DisplayMode::UltraWide, DisplayMode::UltraWideHighRefreshRate}) {
    EXPECT_EQ(driver->apply_setting(display(mode)).error(), DeviceError::not_supported());
  }
  EXPECT_EQ(glasses.mcu_commands().size(), sent);
  // A kind of setting the driver lacks is "not implemented", while a display mode that these
  // glasses cannot show is "not supported".
  EXPECT_EQ(driver->apply_setting(common_kvo::glass_setting::Brightness{3}).error(),
            DeviceError::not_implemented());
  EXPECT_EQ(driver->read_setting(GlassSettingKind::Brightness).error(),
            DeviceError::not_implemented());
  EXPECT_EQ(driver->name(), "XREAL Air 2 Pro");
}

TEST_F(XrealAirDeviceTest, ARefusedDisplayModeIsAnError) {
  XrealAirSimulator glasses(hid, {.accepts_modes = false});
  const auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->apply_setting(display(DisplayMode::Stereo)).error().text(),
            "Display mode setting unsuccessful");
  // The mode stays at code 1, Normal: the refusal changed nothing at the glasses.
  EXPECT_EQ(glasses.display_code(), 1);
}

// The driver is built directly on two bare interfaces, so no start-up commands use up the replies
// that each case queues.
TEST_F(XrealAirDeviceTest, McuRepliesAreMatchedByTheirCommand) {
  auto& imu = hid.add(ar_drivers::testing::hid_info(kVendorId, 0x0424, 3));
  auto& mcu = hid.add(ar_drivers::testing::hid_info(kVendorId, 0x0424, 4));
  XrealAirDevice driver(XrealAirModel::Air, 0x0424, hid.open_path(imu.info().path).value(),
                        hid.open_path(mcu.info().path).value());
  // The first byte is not part of the text, so the expected serial number is "SN".
  const Bytes serial = {0x00, 'S', 'N'};
  Bytes bad_length = testing::mcu_reply(0x15, serial);
  // One below the smallest length a reply may have, 17.
  bad_length[5] = 16;
  struct Case {
    std::vector<Report> reports;
    std::string expected;  // the serial number or the error's text
  };
  // A reply to another command is skipped, but 64 of them in a row end the call with an error. A
  // malformed reply ends it at once, and an empty queue is a timeout.
  const Case cases[] = {
      {{testing::mcu_reply(0x99, Bytes{1, 2}), testing::mcu_reply(0x15, serial)}, "SN"},
      {std::vector<Report>(64, testing::mcu_reply(0x07, serial)),
       "Received too many unrelated packets"},
      {{bad_length}, "Malformed packet received"},
      {{Bytes(64, 0x55)}, "Malformed packet received"},
      {{}, "Packet timeout"},
      {{testing::mcu_reply(0x15, serial)}, "SN"},  // still usable
  };
  // One driver goes through all the cases in turn, so the last one shows that the errors before it
  // left the driver usable.
  for (const Case& c : cases) {
    mcu.push_reports(c.reports);
    const auto got = driver.serial_number();
    EXPECT_EQ(got ? got->value() : got.error().text(), c.expected);
    // Each case must use up its reports, or the next one would read the leftovers. For the 64
    // unrelated replies it also shows that the limit is not reached sooner.
    EXPECT_EQ(mcu.pending_reports(), 0u) << c.expected;
  }
  EXPECT_EQ(mcu.read_timeouts().front(), 1000);
}

TEST_F(XrealAirDeviceTest, ImuCommandsGiveUpAfterSixtyFourOtherReports) {
  XrealAirSimulator glasses(hid);
  const auto driver = open();
  ASSERT_TRUE(driver);
  // These are queued ahead of the command's reply, so the driver reaches its limit of 64 reports
  // just before the reply.
  for (int i = 0; i < 64; ++i)
    glasses.push_sample({});
  EXPECT_EQ(driver->send_imu_command(0x1A, {}).error().text(),
            "Couldn't get acknowledgement to command");
  // The first reply is still in the queue, so this command is answered by it at once.
  EXPECT_TRUE(driver->send_imu_command(0x1A, {}));  // the late reply
  EXPECT_EQ(driver->send_imu_command(0x1A, {}).value(), Bytes{});
}

TEST_F(XrealAirDeviceTest, PlainGlassesWithoutMcuRunImuOnly) {
  XrealAirSimulator glasses(hid, {.with_mcu = false});
  const auto driver = open();
  ASSERT_TRUE(driver);
  // The message lists the interfaces that were found; only the IMU's, number 3, is there.
  EXPECT_EQ(log.texts("ar_drivers::xreal_air::util"),
            std::vector<std::string>{"open_nreal_endpoint: wanted Mcu (interface=4) for Air, but "
                                     "only found interfaces [3] for this vendor/model"});
  EXPECT_EQ(log.texts("ar_drivers::xreal_air"),
            std::vector<std::string>{
                "XrealAir: MCU interface not found for Air; continuing IMU-only (serial number "
                "and display-mode settings won't be available)"});
  // Without an MCU these calls fail at once with "not supported" instead of waiting for a reply.
  EXPECT_EQ(driver->serial_number().error(), DeviceError::not_supported());
  EXPECT_EQ(driver->read_setting(GlassSettingKind::DisplayMode).error(),
            DeviceError::not_supported());
  EXPECT_EQ(driver->apply_setting(display(DisplayMode::Normal)).error(),
            DeviceError::not_supported());
  glasses.push_sample({});
  // The IMU needs nothing from the MCU, so samples are still read.
  EXPECT_TRUE(driver->read_event());
}

// A configuration that cannot be used costs the biases but not the glasses: opening succeeds,
// warns and starts the stream.
TEST_F(XrealAirDeviceTest, ConfigurationFaultsLeaveZeroBiasesAndAStream) {
  struct Case {
    GlassesScript script;
    std::string warning;
  };
  // The faults in turn: bytes that are not UTF-8, JSON cut short, JSON without the IMU part, an
  // IMU part without a device, pieces that bring nothing, and the largest length a u32 can
  // announce.
  const Case cases[] = {
      {{.config = "\xFF{}"},
       "XrealAir IMU: failed to parse config: Invalid glasses config (not utf-8)"},
      {{.config = "{\"IMU\":"},
       "XrealAir IMU: failed to parse config: Invalid glasses config format (JSON parse error)"},
      {{.config = "{}"}, "XrealAir IMU: configuration not found, using default biases"},
      {{.config = R"({"IMU":{}})"},
       "XrealAir IMU: device configuration not found, using default biases"},
      {{.config_piece = 0}, "XrealAir IMU: failed to parse config: Invalid config length"},
      {{.announced_length = 0xFFFFFFFF},
       "XrealAir IMU: failed to parse config: Invalid config length"},
  };
  for (const Case& c : cases) {
    // Each case has its own log and HID bus, so neither warnings nor glasses carry over from the
    // case before.
    LogCapture case_log;
    testing::SimulatedHid case_hid;
    HidManager case_manager{case_hid, usb};
    XrealAirSimulator glasses(case_hid, c.script);
    const auto driver = open_xreal_air(case_manager);
    ASSERT_TRUE(driver) << c.warning;
    EXPECT_EQ((*driver)->biases(), ImuBiases{}) << c.warning;
    EXPECT_TRUE(glasses.streaming()) << c.warning;
    const auto warnings = case_log.texts("ar_drivers::xreal_air::imu_device");
    EXPECT_EQ(std::ranges::count(warnings, c.warning), 1) << c.warning;
    // Five commands are what a normal start sends (0x19, 0x14, 0x15, 0x15, 0x19), so neither empty
    // pieces nor a huge length keeps the driver asking.
    EXPECT_LE(glasses.imu_commands().size(), 5u) << c.warning;
  }
}

TEST_F(XrealAirDeviceTest, XbxStartupRunsInOrderThenKeepsAlive) {
  XrealAirSimulator glasses(hid, {.product_id = kXbxA01, .display_code = 4});
  // Together with the time read after opening, this encloses the moment the driver sent as its
  // time.
  const auto before = std::chrono::system_clock::now();
  auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->name(), "XREAL Xbx A01");
  const auto mcu = glasses.mcu_commands();
  ASSERT_GE(mcu.size(), 10u);
  // Only the first nine are compared, since the serial number request and the keep-alive add
  // commands after them. The last two are the time synchronisations.
  EXPECT_EQ(ids({mcu.begin(), mcu.begin() + 9}),
            (std::vector<std::uint16_t>{0x26, 0x57, 0x12, 0x02, 0x34, 0x35, 0x31, 0x1A, 0x1A}));
  EXPECT_EQ(Bytes(mcu[2].payload.begin(), mcu[2].payload.begin() + 5), (Bytes{1, 0, 0, 0, 0}));
  // The length 6 keeps the zero byte after the text, which a plain string literal would lose here.
  EXPECT_EQ(std::string(mcu[6].payload.begin(), mcu[6].payload.begin() + 6),
            std::string("3.1.1\0", 6));
  std::uint64_t synced = 0;
  // The time is little-endian, so the loop starts at the highest byte, 7: bytes 02 01 followed by
  // zeros would give 0x0102, or 258.
  for (int i = 7; i >= 0; --i)
    synced = synced << 8 | mcu[7].payload[i];
  const auto since_epoch = [](auto t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  };
  EXPECT_GE(synced, static_cast<std::uint64_t>(since_epoch(before)));
  EXPECT_LE(synced, static_cast<std::uint64_t>(since_epoch(std::chrono::system_clock::now())));
  // Plain glasses get the same list without 0x1A, which comes here just before the stream is
  // turned on.
  EXPECT_EQ(ids(glasses.imu_commands()),
            (std::vector<std::uint16_t>{0x19, 0x14, 0x15, 0x15, 0x1A, 0x19}));

  // Code 4 is this mode in the XBX dialect; plain glasses use 9 for it.
  EXPECT_EQ(
      driver->read_setting(GlassSettingKind::DisplayMode),
      GlassSetting(common_kvo::glass_setting::DisplayMode{DisplayMode::StereoHighRefreshRate}));
  ASSERT_TRUE(driver->apply_setting(display(DisplayMode::NormalHighRefreshRate)));
  const auto set = glasses.mcu_commands();
  // Searched from the back, because the keep-alive may have sent further commands since the mode
  // was set.
  const auto last_set =
      std::find_if(set.rbegin(), set.rend(), [](const auto& c) { return c.id == 0x08; });
  ASSERT_NE(last_set, set.rend());
  // The code 11 goes out as a little-endian u32: 11, then three zeros.
  EXPECT_EQ(Bytes(last_set->payload.begin(), last_set->payload.begin() + 5),
            (Bytes{11, 0, 0, 0, 0}));
  // HalfSBS has a code on plain glasses but none in the XBX dialect.
  EXPECT_EQ(driver->apply_setting(display(DisplayMode::HalfSBS)).error(),
            DeviceError::not_supported());
}

TEST_F(XrealAirDeviceTest, KeepAliveEveryHundredMillisecondsUntilDropped) {
  XrealAirSimulator glasses(hid, {.product_id = kXbxA01});
  auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_TRUE(keep_alive_running());
  const auto keep_alives = [&] {
    std::vector<std::chrono::steady_clock::time_point> times;
    const auto mcu = glasses.mcu_commands();
    // The start-up's own time synchronisations are at positions 7 and 8 and have the same id, so
    // counting begins at 9.
    for (std::size_t i = 9; i < mcu.size(); ++i) {  // after the start-up's two
      if (mcu[i].id == mcu_id::kTimeSync) times.push_back(mcu[i].at);
    }
    return times;
  };
  while (keep_alives().size() < 6)
    std::this_thread::sleep_for(10ms);
  const auto times = keep_alives();
  // Six times give at least five gaps. 95 ms leaves a little room below the 100 ms period; a
  // longer gap is no error, as a busy machine can delay the thread.
  for (std::size_t i = 1; i < times.size(); ++i)
    EXPECT_GE(times[i] - times[i - 1], 95ms);

  driver.reset();
  // Checked straight after the reset, so destroying the driver has to wait until its thread has
  // ended.
  EXPECT_FALSE(keep_alive_running());
  const std::size_t sent = glasses.mcu_commands().size();
  // Longer than two periods, so a keep-alive still at work would have sent something by now.
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(glasses.mcu_commands().size(), sent);
  EXPECT_EQ(glasses.mcu().open_handles(), 0);
  EXPECT_EQ(glasses.imu().open_handles(), 0);
}

TEST_F(XrealAirDeviceTest, AReplyTheKeepAliveDrainsStillAnswersItsCommand) {
  // Only the IMU is simulated; the MCU is the bare interface 0 added next, whose replies the test
  // chooses.
  XrealAirSimulator glasses(hid, {.product_id = kXbxA01, .with_mcu = false});
  auto& mcu = hid.add(ar_drivers::testing::hid_info(kVendorId, kXbxA01, 0));
  mcu.respond({0x00, 0xFD}, {testing::mcu_reply(0x99, {})});  // acknowledges, answers nothing
  // Opening succeeds although each reply names command 0x99, so the start-up is content with a
  // reply to any command.
  auto driver = open();
  ASSERT_TRUE(driver);
  // A late answer to a display-mode read arrives; the keep-alive's next drain finds it.
  const std::uint8_t stereo[] = {3, 0, 0, 0, 0};
  const auto keep_alives = [&] {
    // Byte 0 is the report number, so index 1 + 15 is the packet's byte 15, the low byte of the
    // command.
    return std::ranges::count_if(mcu.writes(),
                                 [](const Report& w) { return w[1 + 15] == mcu_id::kTimeSync; });
  };
  mcu.push_report(testing::mcu_reply(mcu_id::kReadDisplayMode, stereo));
  const auto seen = keep_alives();
  // Two more are awaited because the first may have drained the queue before the reply was pushed;
  // the second drains only after it.
  while (keep_alives() < seen + 2)
    std::this_thread::sleep_for(10ms);
  // The late reply has left the queue before the setting is read, so the answer below can only
  // come from what the keep-alive's drain kept.
  ASSERT_EQ(mcu.pending_reports(), 0u);
  EXPECT_EQ(driver->read_setting(GlassSettingKind::DisplayMode),
            GlassSetting(common_kvo::glass_setting::DisplayMode{DisplayMode::Stereo}));
}

TEST_F(XrealAirDeviceTest, ASerialNumberThatCannotBeReadIsAWarning) {
  XrealAirSimulator glasses(hid, {.with_mcu = false});
  // The interface exists but stays silent, so the serial number times out. That costs one warning,
  // and the glasses still open.
  hid.add(ar_drivers::testing::hid_info(kVendorId, 0x0424, 4));  // answers nothing
  const auto driver = open();
  ASSERT_TRUE(driver);
  EXPECT_EQ(log.texts("ar_drivers::xreal_air"),
            std::vector<std::string>{"XrealAir: failed to read serial number: Packet timeout"});
}

TEST_F(XrealAirDeviceTest, XbxGlassesNeedTheirMcu) {
  XrealAirSimulator glasses(hid, {.product_id = kXbxA01, .with_mcu = false});
  // Plain glasses would go on with the IMU alone; an XBX model is refused, and before any command
  // goes to its IMU.
  EXPECT_EQ(open_xreal_air(manager).error(), DeviceError::not_found());
  EXPECT_EQ(glasses.imu_commands().size(), 0u);
  EXPECT_FALSE(keep_alive_running());
}

TEST_F(XrealAirDeviceTest, AnUnansweredXbxStartupFailsCreation) {
  XrealAirSimulator glasses(hid, {.product_id = kXbxA01, .with_mcu = false});
  auto& silent_mcu = hid.add(ar_drivers::testing::hid_info(kVendorId, kXbxA01, 0));
  silent_mcu.push_report(Bytes{0x01});  // drained before the first command
  const auto driver = open_xreal_air(manager);
  ASSERT_FALSE(driver);
  EXPECT_EQ(driver.error().text(), "XBX MCU command 0x26 timed out");
  // The two reads with timeout 0 are the drain: the first takes the stray report, the second finds
  // the queue empty. Then come eight waits of 250, 2000 in all, before the first start-up command,
  // 0x26, is given up.
  EXPECT_EQ(silent_mcu.read_timeouts(),
            (std::vector<std::int32_t>{0, 0, 250, 250, 250, 250, 250, 250, 250, 250}));
  // A failed opening must close both interfaces again and leave no thread behind.
  EXPECT_EQ(silent_mcu.open_handles(), 0);
  EXPECT_EQ(glasses.imu().open_handles(), 0);
  EXPECT_FALSE(keep_alive_running());
}

TEST_F(XrealAirDeviceTest, DiscoveryOpensTheFirstListedGlasses) {
  const DriverContext context{manager};
  // No glasses are listed yet, so detection ends in an error and not in an empty result.
  EXPECT_EQ(detect_glasses(ar_driver_utils::device_kind::Xreal{}, {}, context).error(),
            DeviceError::not_found());
  // It has the same vendor and interface number as the supported glasses and is listed first, so
  // only its product id keeps it from being chosen.
  hid.add(ar_drivers::testing::hid_info(0x3318, 0x0435, 3));  // an XREAL One: not this driver
  // The higher product id is listed first, which shows that the order of the list decides and not
  // the id.
  XrealAirSimulator first(hid, {.product_id = 0x0428});
  XrealAirSimulator second(hid, {.product_id = 0x0424});
  const auto device = detect_glasses(ar_driver_utils::device_kind::Xreal{}, {}, context);
  ASSERT_TRUE(device) << device.error().text();
  EXPECT_EQ((*device)->name(), "XREAL Air 2");
  EXPECT_TRUE(first.streaming());
  // Detection stops at the first match and sends nothing to the second pair.
  EXPECT_TRUE(second.imu_commands().empty());
  const auto loaded = load_glasses({}, context);
  ASSERT_TRUE(loaded);
  EXPECT_EQ((*loaded)->name(), "XREAL Air 2");
}

}  // namespace
}  // namespace ar_drivers::xreal_air
