/*
 * Checks how open_device picks its way of opening: by path when the info has one, else by ids and
 * serial number, else not at all. Each test adds a device to a SimulatedHid and then asks that
 * device which opens it saw.
 */
#include <gtest/gtest.h>

#include "ar_drivers/hid.h"
#include "ar_drivers_testing/simulated_hid.h"

namespace ar_drivers {
namespace {

using testing::OpenedBy;
using testing::SimulatedHid;

TEST(OpenDeviceTest, OpensByPathWhenThereIsOne) {
  SimulatedHid hid;
  DeviceInfo info = testing::hid_info(0x04D2, 0x162F);
  info.serial_number = "R1";
  auto& device = hid.add(info);
  auto opened = open_device(hid, info);
  ASSERT_TRUE(opened);
  EXPECT_EQ(device.opens(), std::vector{OpenedBy::Path});
  EXPECT_EQ(device.open_handles(), 1);
  // Destroying the handle is what closes the device, so the count goes back from 1 to 0.
  opened->reset();
  EXPECT_EQ(device.open_handles(), 0);
}

TEST(OpenDeviceTest, WithoutPathOpensByIdsAndSerial) {
  SimulatedHid hid;
  DeviceInfo info = testing::hid_info(0x04D2, 0x162F);
  info.path.clear();
  info.serial_number = "R1";
  auto& device = hid.add(info);
  ASSERT_TRUE(open_device(hid, info));
  EXPECT_EQ(device.opens(), std::vector{OpenedBy::Serial});
}

TEST(OpenDeviceTest, WithoutPathOrSerialFailsWithTheInfo) {
  SimulatedHid hid;
  DeviceInfo info = testing::hid_info(0x04D2, 0x162F);
  info.path.clear();
  auto& device = hid.add(info);
  auto opened = open_device(hid, info);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind(), HidError::Kind::OpenHidDeviceWithDeviceInfoError);
  EXPECT_EQ(opened.error().text(), "Failed to open HID device with device info");
  // The error carries the info it was given, so a caller can tell which device could not be
  // opened.
  EXPECT_EQ(*opened.error().device_info(), info);
  // The refusal comes before the backend is asked, so the device records no attempt.
  EXPECT_TRUE(device.opens().empty());
}

TEST(OpenDeviceTest, FailedOpenGivesTheOpenError) {
  SimulatedHid hid;
  const DeviceInfo info = testing::hid_info(0x04D2, 0x162F);
  // The info has a path here, so the open is really tried and its own error must come through, not
  // the device info one.
  hid.add(info).fail_opens();
  auto opened = open_device(hid, info);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().text(), "Failed to open HID device");
}

}  // namespace
}  // namespace ar_drivers
