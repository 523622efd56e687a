/*
 * Checks VitureDevice on its own over a backend with fixed answers, then the selection and
 * detection of a driver over simulated HID devices. In the second part the context has no opener
 * for the vendor kit, so the kit attempt fails and either the custom HID backend takes over or the
 * model is refused. The log is compared along with the results, since it shows which route was
 * tried and in what order. Simulators have to be plugged in before selection or detection runs.
 */
#include "viture/device.h"

#include <vector>

#include <gtest/gtest.h>

#include "ar_drivers/discovery.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "simulator.h"

namespace ar_drivers::viture {
namespace {

namespace kind = ar_driver_utils::device_kind;
using ar_drivers::testing::SimulatedHid;
using ar_drivers::testing::SimulatedUsbBus;
using logging::testing::LogCapture;
using logging::testing::LogRecord;
using testing::PairSimulator;
using testing::SingleSimulator;
using Level = spdlog::level::level_enum;

// A backend that answers from fixed values, for what the device adds to it.
class FixedBackend final : public VitureBackend {
 public:
  explicit FixedBackend(std::optional<std::string> serial) : serial_(std::move(serial)) {}
  DeviceResult<GlassesEvent> read_event() override { return glasses_event::Key{3}; }
  void reset_pose(const ResetPose& command) override { resets.push_back(command); }
  // The view points into serial_, so it is good only as long as this backend lives.
  std::optional<std::string_view> serial_number() const override {
    if (!serial_) return std::nullopt;
    return std::string_view(*serial_);
  }
  CameraFramePoll poll_camera_frame() override { return CameraFrameFailed{}; }
  std::optional<DeviceTexts> device_texts() const override { return DeviceTexts{"a", "b"}; }
  std::vector<GlassSettingKind> supported_settings() const override {
    return {GlassSettingKind::Volume};
  }
  std::optional<std::int32_t> setting_range(GlassSettingKind) const override { return 15; }
  // Records the setting and still fails, so one call shows both that the setting arrived and that
  // the backend's error came back unchanged.
  DeviceResult<void> apply_setting(const GlassSetting& setting) override {
    applied.push_back(setting);
    return std::unexpected(DeviceError::not_supported());
  }
  DeviceResult<GlassSetting> read_setting(GlassSettingKind) override {
    return common_kvo::glass_setting::Volume{4};
  }

  // Public so that a test can look at what reached the backend after the device has taken
  // ownership of it.
  std::vector<ResetPose> resets;
  std::vector<GlassSetting> applied;

 private:
  std::optional<std::string> serial_;
};

TEST(VitureDevice, NamesAndDisplayTiltsByModel) {
  struct Case {
    std::optional<VitureModel> model;
    std::string_view name;
    std::optional<float> pitch;
  };
  // Without a model there is no tilt at all, which is not the same as the 0.0 of the Luma Ultra:
  // std::nullopt and 0.0f compare unequal.
  const std::vector<Case> cases = {
      {std::nullopt, "Viture", std::nullopt},
      {VitureModel::One, "Viture One", 6.0f},
      {VitureModel::OneLite, "Viture One Lite", 6.0f},
      {VitureModel::Pro, "Viture Pro", 3.0f},
      {VitureModel::Pro2, "Viture Pro 2", 3.0f},
      {VitureModel::Luma, "Viture Luma", -8.5f},
      {VitureModel::LumaPro, "Viture Luma Pro", -8.5f},
      {VitureModel::LumaCyber, "Viture Luma Cyber", -8.5f},
      {VitureModel::LumaUltra, "Viture Luma Ultra", 0.0f},
      {VitureModel::Beast, "Viture Beast", -8.5f},
  };
  for (const Case& c : cases) {
    // The product id is the same for every row, so name and tilt can only come from the model.
    const VitureDevice device(std::make_unique<FixedBackend>(std::nullopt), 0x1011, c.model);
    EXPECT_EQ(device.name(), c.name);
    EXPECT_EQ(device.pitch_adjustment(), c.pitch) << c.name;
  }
}

TEST(VitureDevice, ForwardsToItsBackend) {
  auto owned = std::make_unique<FixedBackend>(" VT9 ");
  // Taken before the move below. Moving the unique_ptr hands over the pointer and leaves the
  // object in place, so the reference stays good while the device lives.
  FixedBackend& backend = *owned;
  VitureDevice device(std::move(owned), 0x1201, VitureModel::Beast);
  // The blanks show that the device passes the text on untrimmed; trimming belongs to the parsing
  // of the serial reply.
  EXPECT_EQ(device.serial_number().value(), std::optional<std::string>(" VT9 "));
  EXPECT_EQ(device.read_event(), GlassesEvent(glasses_event::Key{3}));
  EXPECT_EQ(device.supported_settings(), std::vector{GlassSettingKind::Volume});
  EXPECT_EQ(device.setting_range(GlassSettingKind::Volume), 15);
  const GlassSetting volume = common_kvo::glass_setting::Volume{9};
  EXPECT_EQ(device.apply_setting(volume).error().kind(), DeviceError::Kind::NotSupported);
  EXPECT_EQ(backend.applied, std::vector{volume});
  EXPECT_EQ(device.read_setting(GlassSettingKind::Volume),
            GlassSetting(common_kvo::glass_setting::Volume{4}));
  const ResetPose reset{std::array<float, 7>{1, 2, 3, 1, 0, 0, 0}};
  device.reset_pose(reset);
  EXPECT_EQ(backend.resets, std::vector{reset});
  EXPECT_EQ(device.device_texts(), (DeviceTexts{"a", "b"}));
  EXPECT_EQ(device.poll_camera_frame(), CameraFramePoll(CameraFrameFailed{}));
}

TEST(VitureDevice, SerialNumberFallsBackToTheProductId) {
  VitureDevice device(std::make_unique<FixedBackend>(std::nullopt), 0x1301, VitureModel::Pro2);
  // The product id in decimal: 0x1301 is 4096 + 768 + 1 = 4865.
  EXPECT_EQ(device.serial_number().value(), std::optional<std::string>("4865"));
}

// Gives each test empty buses and a log capture that is declared first, so it is running before
// anything else is set up and is destroyed last.
class VitureSelectionTest : public ::testing::Test {
 protected:
  VitureContext context() {
    // The nullptr stands where the kit's opener would be, and the pause function does nothing, so
    // start-up waits cost no time.
    return VitureContext{manager, nullptr, [](auto) {}};
  }

  LogCapture log;
  SimulatedHid hid;
  SimulatedUsbBus usb;
  HidManager manager{hid, usb};
};

TEST_F(VitureSelectionTest, Pro2RunsOverHidAfterTheKitAttempt) {
  SingleSimulator glasses(hid, "VT0001");
  auto backend = select_viture_driver(context(), 0x1301, VitureConfig{}, VitureModel::Pro2);
  ASSERT_TRUE(backend) << backend.error().text();
  // The full list in order: the failed kit attempt is logged as an error, then the fallback, and
  // only then is the stream switched on.
  EXPECT_EQ(log.records(),
            (std::vector<LogRecord>{
                {"ar_drivers::viture", Level::err,
                 "Failed to create official Viture driver: Device not supported"},
                {"ar_drivers::viture", Level::info, "Using custom Viture driver"},
                {"ar_drivers::viture::viture_custom", Level::debug, "Setting IMU to: ON"},
            }));

  VitureDevice device(std::move(*backend), 0x1301, VitureModel::Pro2);
  EXPECT_EQ(device.serial_number().value(), std::optional<std::string>("VT0001"));
  glasses.device().push_report(testing::orientation_report({0, 0, 1, 0}));
  const auto event = device.read_event();
  ASSERT_TRUE(event);
  // The single interface's values arrive with their signs kept; the pair's decoder would have
  // turned this y of 1 into -1.
  EXPECT_EQ(std::get<glasses_event::Orientation>(*event).orientation, (Quat{0, 0, 1, 0}));
}

TEST_F(VitureSelectionTest, ModelsThatNeedTheKitAreRefusedWithoutOpeningHid) {
  // Glasses that could be opened are present, so the refusals below come from the model and not
  // from missing hardware.
  PairSimulator glasses(hid, 0x1201);
  // The last entry is an empty optional, a model that is not known; it is refused like the two
  // that need the kit.
  for (const auto model : {std::optional(VitureModel::Beast), std::optional(VitureModel::LumaUltra),
                           std::optional<VitureModel>()}) {
    const auto backend = select_viture_driver(context(), 0x1201, VitureConfig{}, model);
    ASSERT_FALSE(backend);
    EXPECT_EQ(backend.error().text(), "Viture requires official SDK");
  }
  EXPECT_TRUE(glasses.control().opens().empty());
  EXPECT_TRUE(glasses.sensor().opens().empty());
}

TEST_F(VitureSelectionTest, AConfiguredKitFolderDoesNotBringTheKitUpWithoutAnOpener) {
  SingleSimulator glasses(hid, "VT0001");
  VitureConfig config;
  config.sdk_path = "/opt/viture/sdk";
  // The result still holds a backend, because a Pro 2 falls back to HID after the kit attempt has
  // failed in the same way as without a path.
  EXPECT_TRUE(select_viture_driver(context(), 0x1301, config, VitureModel::Pro2));
  EXPECT_EQ(log.texts("ar_drivers::viture").front(),
            "Failed to create official Viture driver: Device not supported");
}

TEST_F(VitureSelectionTest, DetectSkipsUnknownAndFailingProducts) {
  hid.add(ar_drivers::testing::hid_info(kVendorId, 0x9999, 4));
  hid.add(ar_drivers::testing::hid_info(kVendorId, 0x1201, 2));  // a Beast: needs the kit
  // The only usable product is added last, so detection has to get past both entries above to
  // reach it.
  PairSimulator glasses(hid, 0x101D);
  ::testing::internal::CaptureStdout();
  auto device = detect_viture(context(), GlassesConfig{});
  ASSERT_TRUE(device) << device.error().text();
  EXPECT_EQ((*device)->name(), "Viture Pro");
  // The pair link supplies no serial number, so the product id is used: 0x101D is 4096 + 29 =
  // 4125.
  EXPECT_EQ((*device)->serial_number().value(), std::optional<std::string>("4125"));
  const auto lines = log.texts("ar_drivers::viture");
  EXPECT_EQ(lines.front(), "Viture HID product 0x9999 is not a valid Viture model");
  // This message has the product id in decimal, 4609 for 0x1201, while the one for an unknown
  // product has it in hexadecimal.
  EXPECT_EQ(lines.at(2),
            "Failed to create Viture driver for product id 4609: Viture requires official SDK");
  EXPECT_EQ(lines.back(), "VitureModel present in Hid devices");
  device->reset();
  // The capture began before detection, so a single line also proves that no other backend was
  // created and dropped for the rejected products.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Dropping Viture\n");
}

TEST_F(VitureSelectionTest, DetectFindsNothingWithoutAUsableProduct) {
  hid.add(ar_drivers::testing::hid_info(kVendorId, 0x9999, 0));
  const auto device = detect_viture(context(), GlassesConfig{});
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().kind(), DeviceError::Kind::NotFound);
}

TEST_F(VitureSelectionTest, DiscoveryUsesTheVitureBranch) {
  PairSimulator glasses(hid, 0x1011);
  const DriverContext drivers{manager};
  ::testing::internal::CaptureStdout();
  // Goes in through the general entry point with the Viture kind, and has to end at the same HID
  // backend: the stream runs while the device exists and stops when it is destroyed.
  auto device = detect_glasses(kind::Viture{}, GlassesConfig{}, drivers);
  ASSERT_TRUE(device) << device.error().text();
  EXPECT_EQ((*device)->name(), "Viture One");
  EXPECT_TRUE(glasses.streaming());
  device->reset();
  EXPECT_FALSE(glasses.streaming());
  (void)::testing::internal::GetCapturedStdout();
}

TEST_F(VitureSelectionTest, GlassesSeenOnlyOnTheUsbBusAreListedButNotOpened) {
  // Added to the USB bus only. Listing looks there too, but opening needs a HID entry, so the same
  // glasses are listed and then not found.
  usb.add({kVendorId, 0x1301, "VITURE Pro", "VITURE"});
  const DriverContext drivers{manager};
  const auto listed = list_connected_glasses(drivers);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].device_type, ArDeviceType(kind::Viture{}));
  const auto device = detect_glasses(kind::Viture{}, GlassesConfig{}, drivers);
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().kind(), DeviceError::Kind::NotFound);
}

}  // namespace
}  // namespace ar_drivers::viture
