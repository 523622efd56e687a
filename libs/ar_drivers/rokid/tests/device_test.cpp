/*
 * Runs detection and event reading against simulated HID devices. A test adds devices, scripts
 * their reports or failures, opens the glasses through the same detect function the driver offers,
 * and then compares both the events and what the simulation recorded: time-outs, waiting time,
 * open handles and writes. Decoding details are left to the decoder's own tests.
 */
#include <gtest/gtest.h>

#include "ar_drivers_testing/simulated_hid.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "rokid/device.h"
#include "rokid_reports.h"

namespace ar_drivers::rokid {
namespace {

namespace ev = glasses_event;
using ar_drivers::testing::hid_info;
using ar_drivers::testing::SimulatedDevice;
using ar_drivers::testing::SimulatedHid;
using ar_drivers::testing::SimulatedUsbBus;
using namespace testing;

// The vendor id is what detection looks for; the product text is what selects the model and may be
// absent.
DeviceInfo rokid_info(std::optional<std::string> product) {
  DeviceInfo info = hid_info(kVendorId, 0x162F, 2);
  info.product = std::move(product);
  return info;
}

// Each test gets its own simulated buses, so devices and reports of one test do not reach another.
class RokidDeviceTest : public ::testing::Test {
 protected:
  DetectResult open() { return detect(context, ar_driver_utils::device_kind::Rokid{}, {}); }

  // The glasses, opened; a test failure when they cannot be.
  std::unique_ptr<GlassesDevice> opened() {
    auto device = open();
    if (!device) {
      ADD_FAILURE() << device.error().text();
      return nullptr;
    }
    return std::move(*device);
  }

  // Members are constructed in this order, and the manager takes both buses while the context
  // takes the manager, so the order must stay.
  SimulatedHid hid;
  SimulatedUsbBus usb;
  HidManager manager{hid, usb};
  DriverContext context{manager};
};

TEST_F(RokidDeviceTest, HandsOutOneReportsEventsBeforeReadingAgain) {
  SimulatedDevice& glasses = hid.add(rokid_info("Rokid Max"));
  // The first report holds four events: a sample, keys 0 and 2 from 0b101, and proximity far. The
  // second keeps the same keys, so its one event is the change to near.
  glasses.push_reports(
      {combined({.timestamp_ns = 9'000'000, .keys = 0b101, .proximity = 1}), buttons(0b101, 0)});
  const auto device = opened();
  ASSERT_TRUE(device);
  EXPECT_TRUE(std::holds_alternative<ev::ImuWithMagnetometer>(*device->read_event()));
  EXPECT_EQ(device->read_event(), GlassesEvent(ev::Key{0}));
  EXPECT_EQ(device->read_event(), GlassesEvent(ev::Key{2}));
  EXPECT_EQ(device->read_event(), GlassesEvent(ev::ProximityFar{}));
  // Four events have come out and a single read has been made, so the last three came from the
  // queue.
  EXPECT_EQ(glasses.read_timeouts(), std::vector<std::int32_t>{kReadTimeoutMs});
  EXPECT_EQ(device->read_event(), GlassesEvent(ev::ProximityNear{}));
  EXPECT_EQ(glasses.read_timeouts().size(), 2u);
}

TEST_F(RokidDeviceTest, QuietGlassesGiveTheBridgeItsTurn) {
  SimulatedDevice& glasses = hid.add(rokid_info("Rokid Air"));
  const auto device = opened();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->read_event(), std::unexpected(DeviceError::packet_timeout()));
  // One quiet read ends the call; the loop does not go on to use up its 32 reads.
  EXPECT_EQ(glasses.waited(), std::chrono::milliseconds(kReadTimeoutMs));

  // Reports without events only take their share of reads.
  for (int i = 0; i < kMaxReportsPerEvent + 1; ++i)
    glasses.push_report(accelerometer(1000 + i));
  // The queue now holds accelerometer reports stamped 1000 to 1032 and a gyroscope report stamped
  // 1032. The first call reads 32 of them, up to 1031, and gives up with two left; the next call
  // reads those two, which form a pair.
  glasses.push_report(gyroscope(1000 + kMaxReportsPerEvent));
  EXPECT_EQ(device->read_event(), std::unexpected(DeviceError::packet_timeout()));
  EXPECT_EQ(glasses.pending_reports(), 2u);
  EXPECT_TRUE(std::holds_alternative<ev::Imu>(*device->read_event()));
}

TEST_F(RokidDeviceTest, AFailedReadEndsTheCall) {
  SimulatedDevice& glasses = hid.add(rokid_info("Rokid Air"));
  // Queued before the glasses are opened, yet it surfaces in read_event, since detection opens the
  // device without reading from it.
  glasses.push_read_failure(HidError::other("device gone"));
  const auto device = opened();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->read_event(), std::unexpected(DeviceError(HidError::other("device gone"))));
}

TEST_F(RokidDeviceTest, OpensTheFirstRokidInterfaceWithoutBlockingReads) {
  // An interface of another vendor comes first in the list and has to be passed over.
  hid.add(hid_info(0x3318, 0x0424));
  SimulatedDevice& first = hid.add(rokid_info("Rokid Max Pro"));
  SimulatedDevice& second = hid.add(rokid_info(std::nullopt));
  const auto device = opened();
  ASSERT_TRUE(device);
  EXPECT_EQ(first.open_handles(), 1);
  // The second Rokid interface matches too, but detection returns at the first and leaves it
  // closed.
  EXPECT_EQ(second.open_handles(), 0);
  EXPECT_EQ(first.blocking_mode(), false);
  // "Rokid Max Pro" contains "Max", so it gets the plain Max name.
  EXPECT_EQ(device->name(), "Rokid Max");
  EXPECT_EQ(device->serial_number().value(), std::optional<std::string>("Rokid"));
  EXPECT_EQ(device->supported_settings(), std::vector<GlassSettingKind>{});
  EXPECT_EQ(device->pitch_adjustment(), std::nullopt);
  EXPECT_EQ(device->apply_setting(common_kvo::glass_setting::Brightness{3}),
            std::unexpected(DeviceError::not_implemented()));
  EXPECT_EQ(device->read_setting(GlassSettingKind::DisplayMode),
            std::unexpected(DeviceError::not_implemented()));
  // Neither opening nor the refused setting calls above may have sent anything to the glasses.
  EXPECT_TRUE(first.writes().empty());
}

TEST_F(RokidDeviceTest, NamesTheModelFromTheProductText) {
  hid.add(rokid_info(std::nullopt));
  const auto device = opened();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->name(), "Rokid Air");
  // A null device is enough here because name() reads nothing but the model.
  EXPECT_EQ(RokidDevice(nullptr, RokidModel::Max).name(), "Rokid Max");
  // Built directly, because detection derives the model from the product text and that gives Max
  // or Air.
  EXPECT_EQ(RokidDevice(nullptr, RokidModel::Other).name(), "Rokid");
}

TEST_F(RokidDeviceTest, FailsWhenTheGlassesCannotBeOpened) {
  // The three failures follow the order of detection: nothing listed, then an open that fails,
  // then a mode switch that fails.
  EXPECT_EQ(open(), std::unexpected(DeviceError::not_found()));
  SimulatedDevice& glasses = hid.add(rokid_info("Rokid Air"));
  glasses.fail_opens();
  EXPECT_EQ(open().error().kind(), DeviceError::Kind::HidError);
  // Opening has to work again, or the mode switch would not be reached.
  glasses.fail_opens(false);
  glasses.fail_blocking_mode(HidError::other("no mode"));
  EXPECT_EQ(open(), std::unexpected(DeviceError(HidError::other("no mode"))));
  // The device was already open when the mode switch failed; its owning pointer must have closed
  // it on the way out.
  EXPECT_EQ(glasses.open_handles(), 0);
}

}  // namespace
}  // namespace ar_drivers::rokid
