/*
 * Runs the detection functions against simulated HID and USB buses, with a table of fake brand
 * detectors in place of real drivers. Each fake detector appends the kind it was asked for to a
 * shared list, so a test can check both the result and which detectors ran, in what order. The
 * fixture clears that list before each test. A second context with an empty table covers brands
 * that have no detector.
 */
#include <gtest/gtest.h>

#include "ar_drivers/discovery.h"
#include "ar_drivers_testing/simulated_hid.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "not_found_lines.h"

namespace ar_drivers {
namespace {

namespace kind = ar_driver_utils::device_kind;
using testing::SimulatedHid;
using testing::SimulatedUsbBus;

// A driver that only tells which detector made it.
class NamedDevice final : public GlassesDevice {
 public:
  explicit NamedDevice(std::string name) : name_(std::move(name)) {}
  DeviceResult<GlassesEvent> read_event() override {
    return std::unexpected(DeviceError::packet_timeout());
  }
  DeviceResult<std::optional<std::string>> serial_number() override { return std::nullopt; }
  std::string_view name() const override { return name_; }
  DeviceResult<void> apply_setting(const GlassSetting&) override {
    return std::unexpected(DeviceError::not_implemented());
  }
  DeviceResult<GlassSetting> read_setting(GlassSettingKind) override {
    return std::unexpected(DeviceError::not_implemented());
  }

 private:
  std::string name_;
};

// Detectors that record their calls; Rokid and Remote succeed, the others find nothing.
std::vector<std::string> calls;

// Records the kind before failing, so a detector that finds nothing still shows up in calls.
// load_glasses logs the not_found and goes on to the next kind.
DetectResult finds_nothing(const DriverContext&, const ArDeviceType& kind, const GlassesConfig&) {
  calls.push_back(json::debug_text(kind));
  return std::unexpected(DeviceError::not_found());
}

// Puts the kind's debug text into the device name, so a test can read back what the detector
// received; the suffix appears only when config.viture is set.
DetectResult opens(const DriverContext&, const ArDeviceType& kind, const GlassesConfig& config) {
  calls.push_back(json::debug_text(kind));
  const bool with_viture_config = config.viture.has_value();
  return std::make_unique<NamedDevice>(json::debug_text(kind) +
                                       (with_viture_config ? " with config" : ""));
}

// RayNeo and Remote open as well, but load_glasses stops at Rokid, so neither is called in the
// load test.
constexpr BrandDetector test_brands[] = {
    {"Xreal", &finds_nothing}, {"XrealOne", &finds_nothing}, {"Viture", &finds_nothing},
    {"Rokid", &opens},         {"RayNeo", &opens},           {"Remote", &opens},
};

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }

  // The order of these members matters: manager is built from hid and usb, and both contexts from
  // manager, so each must be declared after what it uses.
  SimulatedHid hid;
  SimulatedUsbBus usb;
  HidManager manager{hid, usb};
  DriverContext no_brands{manager, {}};
  DriverContext brands{manager, test_brands};
};

TEST_F(DiscoveryTest, KindsWithoutADriverHereAreNotFound) {
  hid.add(testing::hid_info(0x3318, 0x0424, 3));  // glasses plugged in change nothing
  for (const ArDeviceType& k : {ArDeviceType(kind::Virtual{}), ArDeviceType(kind::OpenXR{})}) {
    EXPECT_EQ(detect_glasses(k, {}, brands).error(), DeviceError::not_found());
  }
  // An empty list shows that no detector was called for either kind, although the context has a
  // full table.
  EXPECT_TRUE(calls.empty());
}

TEST_F(DiscoveryTest, VitureBleFailsEvenWithVitureGlassesOnUsb) {
  hid.add(testing::hid_info(0x35CA, 0x1011, 0));
  usb.add({0x35CA, 0x1011, "VITURE One", "VITURE"});
  // The glasses are present on both buses, yet the result is an Other error with its own text,
  // neither a device nor not_found.
  const auto device = detect_glasses(kind::VitureBle{}, {}, brands);
  EXPECT_EQ(device.error().kind(), DeviceError::Kind::Other);
  EXPECT_EQ(device.error().text(),
            "Bluetooth feature not enabled or not supported on this platform");
}

TEST_F(DiscoveryTest, ABrandDetectorGetsItsKindAndTheConfiguration) {
  GlassesConfig config;
  config.viture = ar_driver_utils::VitureConfig{};
  auto device = detect_glasses(kind::Remote{"127.0.0.1:5555"}, config, brands);
  ASSERT_TRUE(device);
  EXPECT_EQ((*device)->name(), "Remote(\"127.0.0.1:5555\") with config");
  EXPECT_EQ(calls, std::vector<std::string>{"Remote(\"127.0.0.1:5555\")"});
}

TEST_F(DiscoveryTest, KindsWhoseBrandIsNotBuiltSayWhenTheirGlassesArePresent) {
  // Without a detector the answer depends on presence: not_found while the bus is empty, the "not
  // built yet" error once matching glasses are listed. Remote gets that error too, although the
  // only listed device is the Nreal one.
  EXPECT_EQ(detect_glasses(kind::Nreal{}, {}, no_brands).error(), DeviceError::not_found());
  hid.add(testing::hid_info(0x0486, 0x573C, 0));
  EXPECT_EQ(detect_glasses(kind::Nreal{}, {}, no_brands).error(),
            DeviceError::other_string("Nreal driver is not built yet"));
  EXPECT_EQ(detect_glasses(kind::Remote{"0.0.0.0:4242"}, {}, no_brands).error(),
            DeviceError::other_string("Remote(\"0.0.0.0:4242\") driver is not built yet"));
}

TEST_F(DiscoveryTest, LoadTriesTheKindsInOrderAndKeepsTheFirstThatOpens) {
  logging::testing::LogCapture log;
  auto device = load_glasses({}, brands);
  ASSERT_TRUE(device);
  EXPECT_EQ((*device)->name(), "Rokid");
  EXPECT_EQ(calls, (std::vector<std::string>{"Xreal", "XrealOne", "Viture", "Rokid"}));
  // One line for each kind that failed before Rokid; the kind that opened adds none.
  EXPECT_EQ(log.texts("ar_drivers"),
            (std::vector<std::string>{"load_glasses: Xreal not available: Glasses not found",
                                      "load_glasses: XrealOne not available: Glasses not found",
                                      "load_glasses: Viture not available: Glasses not found"}));
}

TEST_F(DiscoveryTest, LoadWithNothingToOpenIsNotFoundAfterOneLinePerKind) {
  logging::testing::LogCapture log;
  EXPECT_EQ(load_glasses({}, no_brands).error(), DeviceError::not_found());
  EXPECT_EQ(log.texts("ar_drivers"), every_kind_not_found);
}

TEST_F(DiscoveryTest, ListingGivesTheScanOrNothing) {
  hid.add(testing::hid_info(0x3318, 0x0424, 3));
  ASSERT_EQ(list_connected_glasses(brands).size(), 1u);

  SimulatedUsbBus bus;
  // This manager gets a provider that fails instead of a backend. Listing turns that failure into
  // an empty result, while detection passes the HID error's text on to the caller.
  const HidManager unavailable(
      []() -> DeviceResult<const HidBackend*> {
        return std::unexpected(HidError(HidError::Kind::InitializationError));
      },
      bus);
  EXPECT_TRUE(list_connected_glasses(DriverContext{unavailable, {}}).empty());
  EXPECT_EQ(detect_glasses(kind::Xreal{}, {}, DriverContext{unavailable, {}}).error().text(),
            "Failed to initialize HID API");
}

}  // namespace
}  // namespace ar_drivers
