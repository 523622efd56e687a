/*
 * Runs a whole bridge over simulated glasses and checks the events it gives, from connection
 * through samples, display mode and calibration to unplugging. The events come from one channel,
 * and every wait removes what it reads, so the waits must follow the order in which things happen.
 * Waiting for an event also tells the test that the bridge has handled what was queued before it.
 * The calibration goes by a clock that the test moves, and its result lies in a storage directory
 * that a second bridge opens to find it again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>

#include "ar_bridge/ar_bridge.h"
#include "ar_bridge/calibration_store.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/temp_dir.h"
#include "xreal_air/tests/simulator.h"

namespace ar_drivers::xreal_air {
namespace {

using namespace std::chrono_literals;
using common_kvo::FusionEvent;
namespace fe = common_kvo::fusion_event;
namespace fc = common_kvo::fusion_command;
using common_kvo::glass_setting::DisplayMode;

// The calibration's wall clock, moved by the test.
class ManualClock final : public ar_bridge::Clock {
 public:
  std::uint64_t now_unix_ms() const override { return now_ms.load(); }
  // Atomic, because the test adds to it while the running bridge may be reading it.
  std::atomic<std::uint64_t> now_ms{1'700'000'000'000};
};

template <class E>
bool is(const FusionEvent& event) {
  return std::holds_alternative<E>(event);
}

// A bridge over simulated glasses that plug in for its whole life, and the events it gave.
class SimulatedAirBridge {
 public:
  // Storage and clock come from the caller so that two bridges, one after the other, can share
  // them. The members not named here are built by their own initialisers, in order of declaration,
  // before the bridge receives the address of the context.
  SimulatedAirBridge(const std::filesystem::path& storage, std::shared_ptr<ManualClock> clock)
      : glasses(hid),
        bridge(ar_bridge::start_ar_bridge(std::nullopt, ar_driver_utils::device_kind::Xreal{},
                                          storage, common_kvo::imu_filter::Plain{},
                                          {.drivers = &context, .clock = std::move(clock)})) {}

  // The events up to the first that matches (or the channel's end, or 10 s).
  std::vector<FusionEvent> until(const std::function<bool(const FusionEvent&)>& match) {
    std::vector<FusionEvent> taken;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      // Waits in slices of 50 ms so that the deadline is looked at between them. A slice without
      // an event is no end; only a disconnected channel stops the loop early.
      auto next = bridge.event_receiver().recv_timeout(50ms);
      if (!next && next.error() == RecvError::Disconnected) break;
      if (!next) continue;
      taken.push_back(std::move(*next));
      if (match(taken.back())) break;
    }
    // After a timeout or a disconnect the last event need not be a match, so callers check its
    // type or value.
    return taken;
  }
  template <class E>
  std::vector<FusionEvent> until_a(int count = 1) {
    // The count falls only on events of type E, because && skips it for the others: with a count
    // of 2 the second E ends the wait.
    return until([&](const FusionEvent& e) { return is<E>(e) && --count == 0; });
  }

  // Samples 1 ms apart, turning about the glasses' x axis at 1 degree per second.
  void push_samples(int count) {
    for (int i = 0; i < count; ++i) {
      testing::RawSample sample;
      // The number runs on across calls, so time never steps back: after three samples at 1, 2 and
      // 3 ms, the next call starts at 4 ms.
      sample.timestamp_ns = (++sample_number) * 1'000'000;
      sample.gyro = {{1000, 0, 0}, 1, 1000};
      sample.accel = {{0, 0, 1000}, 1, 1000};
      glasses.push_sample(sample);
    }
  }

  // The order of these members matters: each is built from earlier ones, and the bridge, being
  // last, is destroyed first, while the context and glasses it uses still exist.
  testing::SimulatedHid hid{ar_drivers::testing::Waiting::Real};
  ar_drivers::testing::SimulatedUsbBus usb;
  HidManager manager{hid, usb};
  DriverContext context{manager};
  testing::XrealAirSimulator glasses;
  ar_bridge::ArBridge bridge;
  std::uint64_t sample_number = 0;
};

// What the glasses' calibration file holds.
ar_bridge::CalibrationData stored_calibration(const std::filesystem::path& storage) {
  // The key is the glasses' name, an underscore and their serial number, the same text that the
  // disconnect event carries.
  return ar_bridge::open_calibration(storage, "XREAL Air_XR01", std::nullopt).value;
}

TEST(XrealAirBridgeTest, TheBridgeRunsTheGlassesUntilTheyAreUnplugged) {
  logging::testing::LogCapture log;
  platform::testing::TempDir storage;
  auto clock = std::make_shared<ManualClock>();
  {
    SimulatedAirBridge air(storage.path(), clock);
    // The whole list is compared, so an additional or reordered event fails too. The storage is
    // new, hence not calibrated.
    EXPECT_EQ(air.until_a<fe::Calibrated>(),
              (std::vector<FusionEvent>{
                  fe::GlassConnected{"XREAL Air"},
                  fe::SupportedGlassSettings{{{common_kvo::GlassSettingKind::DisplayMode, {}}}},
                  fe::GlassSetting{DisplayMode{common_kvo::DisplayMode::Normal}},
                  fe::Calibrated{false}}));

    air.push_samples(3);  // the first only starts the clock of the filter
    const auto turned = air.until_a<fe::UpdateImu>(2);
    ASSERT_FALSE(turned.empty());
    ASSERT_TRUE(is<fe::UpdateImu>(turned.back()));

    // A frame cut short and a stray reply are dropped; the stream goes on.
    air.glasses.imu().push_report({0x01, 0x02, 0x03});
    air.glasses.imu().push_report(testing::imu_reply(0x19, {}));
    air.push_samples(1);
    // Both bad reports were queued ahead of this sample, so once its update arrives they have been
    // handled and the log can be read.
    ASSERT_TRUE(is<fe::UpdateImu>(air.until_a<fe::UpdateImu>().back()));
    EXPECT_EQ(log.texts("ar_drivers::xreal_air::imu_device").back(),
              "XrealAir IMU: dropping a sample report of 3 bytes");

    ar_bridge::send_fusion_command(
        air.bridge, fc::ApplyGlassSetting{DisplayMode{common_kvo::DisplayMode::Stereo}});
    ar_bridge::send_fusion_command(air.bridge,
                                   fc::ReadGlassSetting{common_kvo::GlassSettingKind::DisplayMode});
    // The first setting event must already hold Stereo; a read answered ahead of the change would
    // give Normal.
    EXPECT_EQ(air.until_a<fe::GlassSetting>().back(),
              FusionEvent(fe::GlassSetting{DisplayMode{common_kvo::DisplayMode::Stereo}}));
    EXPECT_EQ(air.glasses.display_code(), 3);

    // Calibration: samples while the clock stands, then one after 5 s finishes it.
    ar_bridge::send_fusion_command(air.bridge, fc::StartCalibration{});
    EXPECT_EQ(air.until_a<fe::CalibrationStarted>().back(),
              FusionEvent(fe::CalibrationStarted{true}));
    air.push_samples(60);
    // One progress event for each of the 60 samples shows that they were all taken before the
    // clock moves.
    air.until_a<fe::CalibrationProgress>(60);
    clock->now_ms += 5000;
    air.push_samples(1);
    const auto finished = air.until_a<fe::Calibrated>();
    ASSERT_GE(finished.size(), 2u);
    EXPECT_EQ(finished[finished.size() - 2], FusionEvent(fe::CalibrationStarted{false}));
    EXPECT_EQ(finished.back(), FusionEvent(fe::Calibrated{true}));
    // The file is read as soon as the event arrives, so the result must be stored before it is
    // announced.
    const auto calibration = stored_calibration(storage.path());
    EXPECT_NEAR(calibration.gyro_bias.x, 0.017453292f + 1, 1e-5);  // the glasses' own bias added
    // The glasses list their biases 1, 2, 3 in the order x, z, y, so y gets 3 and z gets 2.
    EXPECT_NEAR(calibration.gyro_bias.y, 3, 1e-5);
    EXPECT_NEAR(calibration.gyro_bias.z, 2, 1e-5);

    air.glasses.imu().unplug();
    const auto last = air.until_a<fe::GlassDisconnected>();
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[last.size() - 2],
              FusionEvent(fe::Error{"ReadError: HidError(Other(\"simulated device unplugged\"))"}));
    EXPECT_EQ(last.back(), FusionEvent(fe::GlassDisconnected{"XREAL Air_XR01"}));
    // Nothing matches here, so this reads on to the channel's end, or 10 s, and shows that no
    // event follows the disconnect.
    EXPECT_TRUE(air.until([](const FusionEvent&) { return false; }).empty());
  }

  // The same glasses plugged in again find their calibration, until it is reset.
  SimulatedAirBridge again(storage.path(), clock);
  EXPECT_EQ(again.until_a<fe::Calibrated>().back(), FusionEvent(fe::Calibrated{true}));
  ar_bridge::send_fusion_command(again.bridge, fc::ResetCalibration{});
  EXPECT_EQ(again.until_a<fe::Calibrated>().back(), FusionEvent(fe::Calibrated{false}));
  EXPECT_EQ(stored_calibration(storage.path()).gyro_bias, glm::vec3(0));
  // A shutdown by the caller also ends with the disconnect event, as unplugging does.
  ar_bridge::shutdown_ar_bridge(again.bridge);
  EXPECT_EQ(again.until_a<fe::GlassDisconnected>().back(),
            FusionEvent(fe::GlassDisconnected{"XREAL Air_XR01"}));
}

}  // namespace
}  // namespace ar_drivers::xreal_air
