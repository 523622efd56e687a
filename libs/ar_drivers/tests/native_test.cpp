// The real hidapi and libusb of this machine, which has no HID or USB glasses.

#include <gtest/gtest.h>

#include "ar_drivers/discovery.h"
#include "ar_drivers/hid_backend_slot.h"
#include "ar_drivers/hid_manager.h"
#include "logging_testing/log_capture.h"
#include "not_found_lines.h"

namespace ar_drivers {
namespace {

TEST(NativeHidTest, TheBackendListsNoGlasses) {
  auto backend = get_hid_backend();
  // The error text is evaluated only when the assertion fails, so reading error() does not clash
  // with a backend that is there.
  ASSERT_TRUE(backend) << backend.error().text();
  // A second call has to give the same backend as the first, not a new one.
  EXPECT_EQ(get_hid_backend().value(), *backend);
  auto scan = native_hid_manager().scan_usb_devices();
  ASSERT_TRUE(scan);
  EXPECT_TRUE(scan->empty());
  EXPECT_EQ(native_hid_manager().open_interface(0x35CA, 0).error(), DeviceError::not_found());
}

TEST(NativeHidTest, OpeningAMissingDeviceFails) {
  auto backend = get_hid_backend();
  ASSERT_TRUE(backend);
  EXPECT_EQ((*backend)->open(0x3318, 0x0424).error().text(), "Failed to open HID device");
  EXPECT_EQ((*backend)->open_path("/dev/hidraw-none").error().text(), "Failed to open HID device");
}

TEST(NativeDiscoveryTest, NoGlassesAreConnectedOrFound) {
  EXPECT_TRUE(list_connected_glasses().empty());
  // The capture starts after the listing above and before load_glasses, so that it holds the lines
  // of that call.
  logging::testing::LogCapture log;
  EXPECT_EQ(load_glasses({}).error(), DeviceError::not_found());
  // The whole vector is compared, so the order in which the kinds are tried counts as well as the
  // wording.
  EXPECT_EQ(log.texts("ar_drivers"), every_kind_not_found);
}

}  // namespace
}  // namespace ar_drivers
