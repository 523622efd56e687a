/*
 * Drives the RayNeo driver through detect() and the GlassesDevice interface against simulated HID
 * glasses. Tests script the reports and failures, then check the results together with the
 * recorded writes, read time-outs and open handles. Most use opened(), which clears the writes of
 * the opening and notes its read count, so that later checks see only their own traffic. Printed
 * errors are checked by capturing standard output.
 */
#include <gtest/gtest.h>

#include "ar_drivers_testing/simulated_hid.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "rayneo/device.h"
#include "rayneo_reports.h"

namespace ar_drivers::rayneo {
namespace {

namespace ev = glasses_event;
namespace setting = common_kvo::glass_setting;
using ar_drivers::testing::hid_info;
using ar_drivers::testing::SimulatedDevice;
using ar_drivers::testing::SimulatedHid;
using ar_drivers::testing::SimulatedUsbBus;
using common_kvo::DisplayMode;
using logging::testing::LogCapture;
using namespace testing;

// Usage page and usage default to 0, which matches neither usage preference, so the interface
// number decides.
DeviceInfo rayneo_info(std::uint16_t vendor_id, std::int32_t interface_number,
                       std::uint16_t usage_page = 0, std::uint16_t usage = 0) {
  DeviceInfo info = hid_info(vendor_id, kProductId, interface_number);
  info.usage_page = usage_page;
  info.usage = usage;
  return info;
}

bool is_imu(const DeviceResult<GlassesEvent>& event) {
  return event && std::holds_alternative<ev::ImuWithMagnetometer>(*event);
}

// Members are built in the order declared and each refers to earlier ones: the manager to hid and
// usb, the context to the manager. Keep that order.
class RayNeoDeviceTest : public ::testing::Test {
 protected:
  DetectResult open() { return detect(context, ar_driver_utils::device_kind::RayNeo{}, {}); }

  // The glasses opened, with what the opening wrote and read taken away.
  std::unique_ptr<GlassesDevice> opened(SimulatedDevice& glasses) {
    auto device = open();
    if (!device) {
      // The helper returns a value, so it cannot use a fatal ASSERT; it records the failure and
      // returns null, and callers assert on the pointer.
      ADD_FAILURE() << device.error().text();
      return nullptr;
    }
    glasses.take_writes();
    // Kept as a baseline, since the list of read time-outs is not cleared as the writes are.
    reads_at_opening = glasses.read_timeouts().size();
    return std::move(*device);
  }

  SimulatedHid hid;
  SimulatedUsbBus usb;
  HidManager manager{hid, usb};
  DriverContext context{manager};
  std::size_t reads_at_opening = 0;
};

TEST_F(RayNeoDeviceTest, OpeningAndReleaseSendTheirCommandsInOrder) {
  SimulatedDevice& glasses = hid.add(rayneo_info(0x1BBB, 2));
  // The sample ahead of the record makes the opening read twice. The serial is padded on both
  // sides to exercise trimming, and byte 0x41 must override the vendor's Unknown model.
  glasses.respond(command_bytes(command_code::kQuery),
                  {resting(), information("  GTM-0042\0\0", 0x41, true)}, 1);
  {
    const auto device = open();
    ASSERT_TRUE(device) << device.error().text();
    EXPECT_EQ(glasses.blocking_mode(), true);
    EXPECT_EQ((*device)->name(), "RayNeo GT MAX");
    EXPECT_EQ((*device)->pitch_adjustment(), 50.0f);
    EXPECT_EQ((*device)->serial_number().value(), std::optional<std::string>("GTM-0042"));
    // Two reads found the record, one followed the start command.
    EXPECT_EQ(glasses.read_timeouts(), std::vector<std::int32_t>(3, kReadTimeoutMs));
    EXPECT_EQ(glasses.writes(), (std::vector{command_bytes(command_code::kQuery),
                                             command_bytes(command_code::kStart)}));
  }
  // Checked after the inner scope, because the release command is sent by the destructor.
  EXPECT_EQ(glasses.writes(),
            (std::vector{command_bytes(command_code::kQuery), command_bytes(command_code::kStart),
                         command_bytes(command_code::kRelease)}));
  EXPECT_EQ(glasses.open_handles(), 0);
}

TEST_F(RayNeoDeviceTest, GlassesWithoutInformationKeepTheirVendorsModel) {
  const struct {
    std::uint16_t vendor_id;
    std::string_view name;
    float pitch;
  } cases[] = {{0x1BBB, "RayNeo", 15.0f}, {0x3941, "RayNeo GT", 15.0f}};
  // Each case has its own simulated HID, so only one pair of glasses is listed and no reports
  // carry over.
  for (const auto& c : cases) {
    SimulatedHid quiet_hid;
    SimulatedDevice& glasses = quiet_hid.add(rayneo_info(c.vendor_id, 0));
    // None of these settles the model: a sample, a record whose byte 0x50 is not in the model
    // table, and a failed read.
    glasses.push_reports({resting(), information("unknown", 0x50)});
    glasses.push_read_failure(HidError::other("glitch"));
    HidManager quiet_manager{quiet_hid, usb};
    ::testing::internal::CaptureStdout();
    const auto device =
        detect(DriverContext{quiet_manager}, ar_driver_utils::device_kind::RayNeo{}, {});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Rayneo read error: HID error: glitch\n");
    ASSERT_TRUE(device);
    EXPECT_EQ((*device)->name(), c.name);
    EXPECT_EQ((*device)->pitch_adjustment(), c.pitch);
    // The record with the unlisted model byte was not kept, so its serial "unknown" does not show
    // up.
    EXPECT_EQ((*device)->serial_number().value(), std::optional<std::string>("-"));
    // Three scripted reads and six silent ones use up the nine turns; the tenth read follows the
    // start command.
    EXPECT_EQ(glasses.read_timeouts().size(), std::size_t{kOpeningReads} + 1);
  }
}

TEST_F(RayNeoDeviceTest, PrefersTheStreamingInterface) {
  LogCapture logs;
  const struct {
    std::vector<DeviceInfo> listed;
    std::size_t chosen;
    std::vector<std::string> lines;
  } cases[] = {
      {{rayneo_info(0x1BBB, 3), rayneo_info(0x1BBB, 0, 0xFF00, 2),
        rayneo_info(0x1BBB, 4, 0xFF00, 1)},
       2,
       {"usage 1"}},
      {{rayneo_info(0x1BBB, 5), rayneo_info(0x3941, 1, 0xFF00, 2)}, 1, {"usage 2"}},
      {{rayneo_info(0x1BBB, 3), rayneo_info(0x1BBB, 5)}, 1, {"interface 0 or 5"}},
      {{rayneo_info(0x1BBB, 3), rayneo_info(0x1BBB, 4)}, 0, {}},
  };
  for (const auto& c : cases) {
    SimulatedHid listing;
    std::vector<SimulatedDevice*> devices;
    // Its product id is one above kProductId, so it must be filtered out even though it comes
    // first with the right vendor and interface 0.
    listing.add(hid_info(0x1BBB, 0xAF51, 0));  // not the glasses
    for (const DeviceInfo& info : c.listed)
      devices.push_back(&listing.add(info));
    HidManager listing_manager{listing, usb};
    // The capture spans all cases, so each one compares against the count before it. The last case
    // falls back to the first interface and logs nothing.
    const std::size_t logged = logs.texts("ar_drivers::rayneo").size();
    ASSERT_TRUE(detect(DriverContext{listing_manager}, ar_driver_utils::device_kind::RayNeo{}, {}));
    // Exactly the chosen interface may be opened; the others must not be touched.
    for (std::size_t i = 0; i < devices.size(); ++i)
      EXPECT_EQ(devices[i]->opens().size(), i == c.chosen ? 1u : 0u) << i;
    const auto texts = logs.texts("ar_drivers::rayneo");
    ASSERT_EQ(texts.size(), logged + c.lines.size());
    if (!c.lines.empty()) {
      EXPECT_EQ(texts.back(),
                "Found " + debug_text(c.listed[c.chosen]) + " with " + c.lines.front());
    }
  }
}

TEST_F(RayNeoDeviceTest, GivesSamplesAtOnceAndQueuedEventsAfterThem) {
  SimulatedDevice& glasses = hid.add(rayneo_info(0x1BBB, 0));
  const auto device = opened(glasses);
  ASSERT_TRUE(device);
  // The first call reads three reports: it queues the key and the proximity event, then returns
  // the sample.
  glasses.push_reports({event(0x51), report(0x41), resting(), resting()});
  EXPECT_TRUE(is_imu(device->read_event()));
  EXPECT_EQ(glasses.read_timeouts().size(), reads_at_opening + 3);
  EXPECT_EQ(device->read_event(), GlassesEvent(ev::Key{1}));
  EXPECT_EQ(device->read_event(), GlassesEvent(ev::ProximityFar{}));
  // The count has not moved, so both events came from the queue without touching the glasses.
  EXPECT_EQ(glasses.read_timeouts().size(), reads_at_opening + 3);
  // With the queue empty, reading resumes at the fourth report.
  EXPECT_TRUE(is_imu(device->read_event()));
}

TEST_F(RayNeoDeviceTest, QuietGlassesGiveTheBridgeItsTurn) {
  SimulatedDevice& glasses = hid.add(rayneo_info(0x1BBB, 0));
  const auto device = opened(glasses);
  ASSERT_TRUE(device);
  // The first read brings nothing, which ends the call without trying all 32 turns.
  EXPECT_EQ(device->read_event(), std::unexpected(DeviceError::packet_timeout()));

  glasses.push_report(event(0x09));  // waits for no sample when the glasses fall quiet
  EXPECT_EQ(device->read_event(), GlassesEvent(ev::Key{3}));

  // Even turns push a report that is too short, odd ones a report with a wrong first byte. Neither
  // decodes, yet each counts towards the limit.
  Report stray = resting();
  stray[0] = 0x98;
  for (int i = 0; i < kMaxReportsPerEvent; ++i)
    glasses.push_report(i % 2 ? stray : shortened(resting()));
  glasses.push_report(resting());
  // All 32 turns go to ignored reports, so the call gives up although a valid sample is waiting;
  // the next call returns it.
  EXPECT_EQ(device->read_event(), std::unexpected(DeviceError::packet_timeout()));
  EXPECT_TRUE(is_imu(device->read_event()));

  glasses.push_read_failure(HidError::other("unplugged"));
  EXPECT_EQ(device->read_event(), std::unexpected(DeviceError(HidError::other("unplugged"))));
}

TEST_F(RayNeoDeviceTest, SwitchesAndReadsTheDisplayMode) {
  SimulatedDevice& glasses = hid.add(rayneo_info(0x1BBB, 0));
  auto device = opened(glasses);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->supported_settings(), std::vector{GlassSettingKind::DisplayMode});
  // No record has arrived yet, so the mode reads as Normal.
  EXPECT_EQ(device->read_setting(GlassSettingKind::DisplayMode),
            GlassSetting(setting::DisplayMode{DisplayMode::Normal}));
  EXPECT_TRUE(device->apply_setting(setting::DisplayMode{DisplayMode::Stereo}));
  EXPECT_TRUE(device->apply_setting(setting::DisplayMode{DisplayMode::Normal}));
  EXPECT_EQ(device->apply_setting(setting::DisplayMode{DisplayMode::HalfSBS}),
            std::unexpected(DeviceError::not_supported()));
  EXPECT_EQ(device->apply_setting(setting::Brightness{3}),
            std::unexpected(DeviceError::not_implemented()));
  EXPECT_EQ(device->read_setting(GlassSettingKind::Brightness),
            std::unexpected(DeviceError::not_implemented()));
  // Only three commands were written: the refused mode and both refused brightness calls return
  // before any write.
  EXPECT_EQ(glasses.take_writes(),
            (std::vector{command_bytes(command_code::kQuery), command_bytes(command_code::kStereo),
                         command_bytes(command_code::kNormal)}));

  // The record is stored in passing, and the same call goes on to return the sample after it.
  glasses.push_reports({information("AB12", 0x36, true), resting()});
  EXPECT_TRUE(is_imu(device->read_event()));
  // Nothing is left to read after the query, so Stereo can only come from the record stored by
  // read_event().
  EXPECT_EQ(device->read_setting(GlassSettingKind::DisplayMode),
            GlassSetting(setting::DisplayMode{DisplayMode::Stereo}));
  EXPECT_EQ(device->serial_number().value(), std::optional<std::string>("AB12"));
  // Byte 0x36 would mean Air3, but records read after opening do not change the name.
  EXPECT_EQ(device->name(), "RayNeo");  // the model is fixed at opening

  glasses.fail_writes(HidError::other("write refused"));
  // The stored record is not used as a fallback when the query cannot be written.
  EXPECT_EQ(device->read_setting(GlassSettingKind::DisplayMode),
            std::unexpected(DeviceError(HidError::other("write refused"))));
  ::testing::internal::CaptureStdout();
  // Destroys the driver while writes still fail; the destructor cannot return the error, so it is
  // printed.
  device.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error during cleanup: HID error: write refused\n");
}

TEST_F(RayNeoDeviceTest, AFailedReleaseIsPrinted) {
  SimulatedDevice& glasses = hid.add(rayneo_info(0x1BBB, 0));
  auto device = opened(glasses);
  ASSERT_TRUE(device);
  // Pulled out after a successful opening, so the release is the first write to fail.
  glasses.unplug();
  ::testing::internal::CaptureStdout();
  device.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error during cleanup: HID error: simulated device unplugged\n");
}

// The failures follow the order of steps in detect(): nothing listed, open, blocking mode, first
// write. Each is cleared before the next is set, so that the opening gets one step further.
TEST_F(RayNeoDeviceTest, FailedOpeningsCloseTheGlasses) {
  EXPECT_EQ(open(), std::unexpected(DeviceError::not_found()));
  SimulatedDevice& glasses = hid.add(rayneo_info(0x3941, 0));
  glasses.fail_opens();
  EXPECT_EQ(open().error().kind(), DeviceError::Kind::HidError);
  glasses.fail_opens(false);
  glasses.fail_blocking_mode(HidError::other("no mode"));
  EXPECT_EQ(open(), std::unexpected(DeviceError(HidError::other("no mode"))));
  glasses.fail_blocking_mode(std::nullopt);
  glasses.fail_writes(HidError::other("write refused"));
  ::testing::internal::CaptureStdout();
  // Here the RayNeoDevice already exists, so its destructor tries to release the glasses and
  // prints a second failure next to the returned one.
  EXPECT_EQ(open(), std::unexpected(DeviceError(HidError::other("write refused"))));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error during cleanup: HID error: write refused\n");
  // Covers all the attempts above: none of them may leave a handle open.
  EXPECT_EQ(glasses.open_handles(), 0);
}

}  // namespace
}  // namespace ar_drivers::rayneo
