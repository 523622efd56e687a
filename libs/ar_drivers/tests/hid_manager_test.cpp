/*
 * Runs HidManager against simulated HID and USB buses to check scanning, listing of product ids
 * and opening of interfaces, then checks that HidBackendSlot creates its backend once. A scan
 * reads HID first and turns to the USB bus only when HID showed no VITURE glasses; the simulated
 * bus counts its listings, which reveals whether that happened. Captured log lines show steps that
 * the result alone does not.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ar_drivers/hid_backend_slot.h"
#include "ar_drivers/hid_manager.h"
#include "ar_drivers_testing/simulated_hid.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"

namespace ar_drivers {
namespace {

namespace kind = ar_driver_utils::device_kind;
using testing::SimulatedHid;
using testing::SimulatedUsbBus;

// Starts from the simulated HID device record and replaces the two strings that a scan reports;
// nullopt stands for a device that gives none.
DeviceInfo named(std::uint16_t vendor_id, std::uint16_t product_id, std::int32_t interface_number,
                 std::optional<std::string> product, std::optional<std::string> manufacturer) {
  DeviceInfo info = testing::hid_info(vendor_id, product_id, interface_number);
  info.product = std::move(product);
  info.manufacturer = std::move(manufacturer);
  return info;
}

class HidManagerTest : public ::testing::Test {
 protected:
  SimulatedHid hid;
  SimulatedUsbBus usb;
  HidManager manager{hid, usb};
};

TEST_F(HidManagerTest, ScanKeepsTheFirstInterfaceOfEachPairOfGlasses) {
  hid.add(named(0x046D, 0xC52B, 0, "Receiver", "Logitech"));  // not glasses
  hid.add(named(0x3318, 0x0424, 3, "Air IMU", "XREAL"));
  hid.add(named(0x3318, 0x0424, 4, "Air MCU", "Other name"));
  hid.add(named(0x04D2, 0x162F, 0, std::nullopt, std::nullopt));
  hid.add(named(0x3318, 0x0424, 2, "Air", "XREAL"));

  auto scan = manager.scan_usb_devices();
  ASSERT_TRUE(scan);
  // Three entries share 0x3318 and 0x0424, on interfaces 3, 4 and 2. The one added first wins, not
  // the lowest interface, so the name is "Air IMU". Missing strings become "Unknown". In these
  // rows the product id comes before the vendor id.
  const std::vector<ConnectedGlassesInfo> expected = {
      {"Air IMU", "XREAL", kind::Xreal{}, 0x0424, 0x3318},
      {"Unknown", "Unknown", kind::Rokid{}, 0x162F, 0x04D2},
  };
  EXPECT_EQ(*scan, expected);
  EXPECT_EQ(usb.listings(), 1);  // no VITURE over HID: the USB bus is asked
}

TEST_F(HidManagerTest, VitureOnlyOnTheUsbBusComesAfterTheHidEntries) {
  hid.add(named(0x3318, 0x0428, 3, "Air 2", "XREAL"));
  usb.add({0x35CA, 0x1101, "VITURE Luma Ultra", "VITURE"});
  usb.add({0x35CA, 0x9999, "Not glasses", "VITURE"});
  usb.add({0x35CA, 0x1301, std::nullopt, std::nullopt});
  usb.add({0x35CA, 0x1301, std::nullopt, std::nullopt});  // no duplicate test on the bus
  logging::testing::LogCapture log;

  auto scan = manager.scan_usb_devices();
  ASSERT_TRUE(scan);
  // 0x9999 has the VITURE vendor id but is not a known product, so it is left out. 0x1301 was
  // added twice and appears twice, whereas a repeated vendor and product pair over HID is reported
  // once.
  const std::vector<ConnectedGlassesInfo> expected = {
      {"Air 2", "XREAL", kind::Xreal{}, 0x0428, 0x3318},
      {"VITURE Luma Ultra", "VITURE", kind::Viture{}, 0x1101, 0x35CA},
      {"Unknown", "Unknown", kind::Viture{}, 0x1301, 0x35CA},
      {"Unknown", "Unknown", kind::Viture{}, 0x1301, 0x35CA},
  };
  EXPECT_EQ(*scan, expected);
  EXPECT_EQ(log.texts("ar_drivers::hid_manager"),
            std::vector<std::string>{"Viture found in usb devices"});
}

TEST_F(HidManagerTest, VitureOverHidSkipsTheUsbBus) {
  hid.add(named(0x35CA, 0x1011, 0, "VITURE One", "VITURE"));
  usb.add({0x35CA, 0x1101, "VITURE Luma Ultra", "VITURE"});
  logging::testing::LogCapture log;

  auto scan = manager.scan_usb_devices();
  ASSERT_TRUE(scan);
  // The Luma Ultra is missing from the result: one VITURE entry over HID is enough to keep the USB
  // bus from being listed.
  ASSERT_EQ(scan->size(), 1u);
  EXPECT_EQ((*scan)[0].product_id, 0x1011);
  EXPECT_EQ(usb.listings(), 0);
  EXPECT_TRUE(log.texts("ar_drivers::hid_manager").empty());
}

TEST_F(HidManagerTest, ProductIdsInOrderOfFirstAppearance) {
  hid.add(testing::hid_info(0x3318, 0x0424, 3));
  hid.add(testing::hid_info(0x35CA, 0x1011, 0));
  hid.add(testing::hid_info(0x3318, 0x0428, 3));
  hid.add(testing::hid_info(0x3318, 0x0424, 4));
  hid.add(testing::hid_info(0x3318, 0x0424, 5));

  auto ids = manager.list_product_ids(0x3318);
  ASSERT_TRUE(ids);
  // 0x0424 is the first, fourth and fifth device added but is kept once, in its first place; the
  // 0x35CA device belongs to another vendor. A vendor without devices gives an empty list, not an
  // error.
  EXPECT_EQ(*ids, (std::vector<std::uint32_t>{0x0424, 0x0428}));
  EXPECT_EQ(manager.list_product_ids(0x1234).value(), std::vector<std::uint32_t>{});
}

TEST_F(HidManagerTest, OpenInterfaceSkipsAnInterfaceThatFailsToOpen) {
  hid.add(testing::hid_info(0x35CA, 0x1011, 0));
  auto& broken = hid.add(testing::hid_info(0x35CA, 0x1011, 1));
  broken.fail_opens();
  auto& other_vendor = hid.add(testing::hid_info(0x3318, 0x0424, 1));
  auto& working = hid.add(testing::hid_info(0x35CA, 0x1011, 1));
  logging::testing::LogCapture log;

  // The device on interface 0 does not match, broken matches but fails with a log line, and the
  // search goes on until working opens.
  auto device = manager.open_interface(0x35CA, 1);
  ASSERT_TRUE(device);
  // The handle count is 1 because device is still alive at this point.
  EXPECT_EQ(working.open_handles(), 1);
  EXPECT_EQ(broken.open_handles(), 0);
  // An empty list of opens shows that the other vendor's device was never tried, although its
  // interface number matches.
  EXPECT_TRUE(other_vendor.opens().empty());
  EXPECT_EQ(log.texts("ar_drivers::hid_manager"),
            std::vector<std::string>{"open_interface: found vid=0x35ca interface=1 but "
                                     "open_device failed: Failed to open HID device"});
}

TEST_F(HidManagerTest, OpenInterfaceWithoutUsableMatchIsNotFound) {
  hid.add(testing::hid_info(0x35CA, 0x1011, 0)).fail_opens();
  // The caller cannot tell the two cases apart: a match that fails to open and no match at all
  // both give not_found.
  EXPECT_EQ(manager.open_interface(0x35CA, 0).error(), DeviceError::not_found());
  EXPECT_EQ(manager.open_interface(0x35CA, 7).error(), DeviceError::not_found());
}

TEST(HidManagerUnavailableTest, EveryServiceGivesTheBackendError) {
  SimulatedUsbBus usb;
  const HidError init_failure(HidError::Kind::InitializationError);
  const HidManager manager(
      [&]() -> DeviceResult<const HidBackend*> { return std::unexpected(init_failure); }, usb);
  // Each service hands on the provider's error wrapped in a DeviceError, and the scan ends before
  // it asks the USB bus, as the count of zero shows.
  EXPECT_EQ(manager.scan_usb_devices().error(), DeviceError(init_failure));
  EXPECT_EQ(manager.list_product_ids(0x35CA).error(), DeviceError(init_failure));
  EXPECT_EQ(manager.open_interface(0x35CA, 0).error(), DeviceError(init_failure));
  EXPECT_EQ(usb.listings(), 0);
}

TEST(HidBackendSlotTest, AFailedCreationIsKeptAndNeverRetried) {
  std::atomic<int> creations{0};
  const HidBackendSlot slot([&]() -> HidResult<std::unique_ptr<HidBackend>> {
    ++creations;
    return std::unexpected(HidError(HidError::Kind::InitializationError));
  });
  std::vector<std::thread> callers;
  // Raised from eight threads that may run at once, so it has to be atomic.
  std::atomic<int> failures{0};
  for (int i = 0; i < 8; ++i) {
    callers.emplace_back([&] {
      auto backend = slot.get();
      if (!backend && backend.error().text() == "Failed to initialize HID API") ++failures;
    });
  }
  for (auto& caller : callers)
    caller.join();
  // Eight concurrent calls and a later ninth all fail, yet the factory ran once: the slot stores
  // the failure and gives it out again.
  EXPECT_EQ(failures, 8);
  EXPECT_FALSE(slot.get());
  EXPECT_EQ(creations, 1);
}

TEST(HidBackendSlotTest, GivesTheSameBackendEveryTime) {
  int creations = 0;
  const HidBackendSlot slot([&]() -> HidResult<std::unique_ptr<HidBackend>> {
    ++creations;
    return std::make_unique<SimulatedHid>();
  });
  auto first = slot.get();
  ASSERT_TRUE(first);
  // The second get must hand out what the first one made, so the factory count stays at 1.
  EXPECT_EQ(slot.get().value(), *first);
  EXPECT_EQ(creations, 1);
}

}  // namespace
}  // namespace ar_drivers
