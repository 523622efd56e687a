/*
 * Runs the whole bridge against simulated RayNeo glasses to check that a silent device does not
 * block shutdown. The glasses answer the query during opening, the bridge reports the connection,
 * and leaving the inner scope destroys the bridge. The checks on the release command and the
 * handles come after that scope.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ar_bridge/ar_bridge.h"
#include "ar_drivers_testing/simulated_hid.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/temp_dir.h"
#include "rayneo/device.h"
#include "rayneo_reports.h"

namespace ar_drivers::rayneo {
namespace {

namespace fe = common_kvo::fusion_event;
using namespace testing;

// Glasses that answer the query with their record and then stay quiet: the bridge's reads wait
// for real, and still the bridge sees its shutdown and releases the glasses.
TEST(RayNeoBridgeTest, QuietGlassesAreReleasedWhenTheBridgeShutsDown) {
  ar_drivers::testing::SimulatedHid hid(ar_drivers::testing::Waiting::Real);
  ar_drivers::testing::SimulatedDevice& glasses =
      hid.add(ar_drivers::testing::hid_info(0x1BBB, kProductId, 0));
  glasses.respond(command_bytes(command_code::kQuery), {information("SN-1", 0x30)}, 1);
  ar_drivers::testing::SimulatedUsbBus usb;
  HidManager manager{hid, usb};
  // Passed to the bridge by pointer, so it is declared outside the bridge's scope and outlives it.
  const DriverContext context{manager};
  const platform::testing::TempDir storage("rayneo_bridge");
  logging::testing::LogCapture logs;
  ::testing::internal::CaptureStdout();
  {
    ar_bridge::ArBridge bridge = ar_bridge::start_ar_bridge(
        std::nullopt, ar_driver_utils::device_kind::RayNeo{}, storage.path(),
        common_kvo::imu_filter::Plain{}, {.drivers = &context});
    const auto connected = bridge.event_receiver().recv_timeout(std::chrono::seconds(5));
    // The record's model byte 0x30 stands for Air2, which replaces the nameless model of vendor
    // 0x1BBB.
    EXPECT_EQ(connected, common_kvo::FusionEvent(fe::GlassConnected{"RayNeo Air 2"}));
  }
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(glasses.writes().back(), command_bytes(command_code::kRelease));
  EXPECT_EQ(glasses.open_handles(), 0);
  EXPECT_TRUE(logs.texts("ar_bridge::native").empty());
}

}  // namespace
}  // namespace ar_drivers::rayneo
