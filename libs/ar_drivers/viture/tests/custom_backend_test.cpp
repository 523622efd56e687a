/*
 * Runs VitureCustomBackend against simulated HID devices and checks the commands it writes, the
 * events it returns and the lines it prints. Tests plug in a simulator or bare device entries,
 * create the backend through a manager over the simulated bus, then queue reports and read them
 * back one read_event at a time. PairSimulator plays the link with separate control and sensor
 * interfaces, SingleSimulator the one where one device carries everything. Creation already
 * writes, reads and pauses, so tests that count later pauses clear the list first.
 */
#include "viture/custom_backend.h"

#include <chrono>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ar_drivers/driver_shutdown.h"
#include "ar_drivers_testing/simulated_usb.h"
#include "logging_testing/log_capture.h"
#include "refused_writes.h"
#include "simulator.h"

namespace ar_drivers::viture {
namespace {

using namespace std::chrono_literals;
using ar_drivers::testing::SimulatedHid;
using ar_drivers::testing::SimulatedUsbBus;
using logging::testing::LogCapture;
using testing::be_floats;
using testing::Command;
using testing::PairSimulator;
using testing::Report;
using testing::SimulatedDevice;
using testing::SingleSimulator;
using Bytes = std::vector<std::uint8_t>;

// Message ids with their payloads, compared with what the simulators recorded. The two off
// payloads also go into the reports expected after a failed start-up.
const Command kStreamOn{framed_id::kImuStream, {1}};
const Command kStreamOff{framed_id::kImuStream, {0}};
const Command kStartUp{framed_id::kStartUp, {1}};
const Command kSerialRequest{short_id::kSerialRequest, {}};
const Command kSingleOn{short_id::kImuStream, {1, 2}};
const Command kSingleOff{short_id::kImuStream, {0, 0}};

// Holds the simulated buses and a manager over them. The manager is built from hid and usb, so it
// has to stay declared after both.
class CustomBackendTest : public ::testing::Test {
 protected:
  // The backend gets a function that records each pause instead of sleeping, which keeps the tests
  // fast and lets them check the waits. It captures the fixture, so a backend must not outlive the
  // test.
  DeviceResult<std::unique_ptr<VitureCustomBackend>> create(std::optional<VitureModel> model) {
    return VitureCustomBackend::create(
        manager, model, [this](std::chrono::milliseconds pause) { pauses.push_back(pause); });
  }

  SimulatedHid hid;
  SimulatedUsbBus usb;
  HidManager manager{hid, usb};
  std::vector<std::chrono::milliseconds> pauses;
};

// Uses EXPECT_TRUE because the ASSERT macros compile only in functions that return void. An event
// of another kind makes std::get throw, which fails the test.
glasses_event::Orientation orientation_of(const DeviceResult<GlassesEvent>& event) {
  EXPECT_TRUE(event) << event.error().text();
  return std::get<glasses_event::Orientation>(*event);
}

TEST_F(CustomBackendTest, PairSwitchesTheStreamOnAndOffAgain) {
  PairSimulator glasses(hid);
  auto backend = create(VitureModel::One);
  ASSERT_TRUE(backend) << backend.error().text();
  ASSERT_TRUE(std::holds_alternative<VitureCustomBackend::InterfacePair>((*backend)->link()));
  // The order matters: the start-up command follows the stream command. Both are in place when
  // create returns, with one pause of 100 ms in all.
  EXPECT_EQ(glasses.commands(), (std::vector<Command>{kStreamOn, kStartUp}));
  EXPECT_TRUE(glasses.streaming());
  EXPECT_EQ(pauses, std::vector{100ms});
  EXPECT_EQ(glasses.control().read_timeouts(), (std::vector<std::int32_t>{250, 250}));
  EXPECT_EQ((*backend)->serial_number(), std::nullopt);

  ::testing::internal::CaptureStdout();
  // Resets the unique_ptr inside the result, so this destroys the backend. The destructor prints
  // the line, switches the stream off and closes both interfaces; the simulator lives on and can
  // still be asked.
  backend->reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Dropping Viture\n");
  EXPECT_EQ(glasses.commands().back(), kStreamOff);
  EXPECT_FALSE(glasses.streaming());
  EXPECT_EQ(glasses.control().open_handles() + glasses.sensor().open_handles(), 0);
}

TEST_F(CustomBackendTest, PairEulerPacketsGiveOrientations) {
  PairSimulator glasses(hid);
  auto backend = create(VitureModel::Pro);
  ASSERT_TRUE(backend);
  glasses.push_imu_payload(be_floats({90, 0, 0}));
  glasses.push_imu_payload(be_floats({0, 0, 0}));

  const auto turned = orientation_of((*backend)->read_event());
  EXPECT_EQ(turned.position, std::nullopt);
  // a = 90 is halved and negated to -45 degrees, so w is cos 45 and z is -sin 45, both of size
  // sqrt(0.5).
  EXPECT_NEAR(turned.orientation.w, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(turned.orientation.z, -std::sqrt(0.5f), 1e-6f);
  // Three zeros have norm 0 and so are no quaternion; as angles they give the identity, exact
  // enough for EXPECT_EQ since cos 0 is 1 and sin 0 is 0.
  EXPECT_EQ(orientation_of((*backend)->read_event()).orientation, (Quat{1, 0, 0, 0}));
  // Two entries for two events: each read_event made one sensor read, and create made none.
  EXPECT_EQ(glasses.sensor().read_timeouts(), (std::vector<std::int32_t>{250, 250}));
}

TEST_F(CustomBackendTest, PairReportsBadReadsOnStandardOutput) {
  PairSimulator glasses(hid);
  auto backend = create(VitureModel::One);
  ASSERT_TRUE(backend);
  pauses.clear();
  Report too_long = testing::framed_packet(0, be_floats({0, 0, 0}));
  // Byte 4 is the low byte of the length field, and 59 is one above the largest length a 64-byte
  // packet can have.
  too_long[4] = 59;
  glasses.sensor().push_report(too_long);
  glasses.sensor().push_report(Report(too_long.begin(), too_long.begin() + 20));  // L + 6 > 20
  // A well-formed packet this time, but 1000 is beyond 360 degrees and 12 bytes cannot hold a
  // quaternion, so the decoder gives nothing.
  glasses.push_imu_payload(be_floats({1000, 0, 0}));
  glasses.sensor().push_silence();

  ::testing::internal::CaptureStdout();
  for (int read = 0; read < 4; ++read) {
    const auto event = (*backend)->read_event();
    ASSERT_FALSE(event);
    EXPECT_EQ(event.error().kind(), DeviceError::Kind::PacketTimeout);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Failed to parse IMU packet\nFailed to parse IMU packet\nFailed to parse IMU packet\n"
            "IMU data length invalid: 0\n");
  // One pause of 2 ms for each of the four failed reads, whether the packet was bad or absent.
  EXPECT_EQ(pauses, std::vector(4, 2ms));
}

TEST_F(CustomBackendTest, PairWithoutBothInterfacesFallsBackToAListedPro2) {
  SimulatedDevice& pro2 = hid.add(ar_drivers::testing::hid_info(kVendorId, kPro2ProductId, 0));
  auto backend = create(VitureModel::One);  // interface 1 is missing
  ASSERT_TRUE(backend) << backend.error().text();
  EXPECT_TRUE(std::holds_alternative<VitureCustomBackend::SingleInterface>((*backend)->link()));
  EXPECT_EQ(pro2.open_handles(), 1);  // the sensor interface opened first was closed
}

TEST_F(CustomBackendTest, Pro2OpensTheFirstVitureInterfaceThatOpens) {
  // Neither of the first two entries may stop the search: one has another vendor id, the other
  // matches but refuses to open. The third is taken although its product id is not the Pro 2's.
  hid.add(ar_drivers::testing::hid_info(0x3318, 0x0424, 0));
  hid.add(ar_drivers::testing::hid_info(kVendorId, 0x1011, 3)).fail_opens();
  SingleSimulator glasses(hid, "VT000123", 0x1011);
  auto backend = create(VitureModel::Pro2);
  ASSERT_TRUE(backend) << backend.error().text();
  EXPECT_EQ((*backend)->serial_number(), "VT000123");
  // The serial number is asked for before the stream is switched on.
  EXPECT_EQ(glasses.commands(), (std::vector<Command>{kSerialRequest, kSingleOn}));
  EXPECT_EQ(glasses.device().read_timeouts(), (std::vector<std::int32_t>{150, 100}));

  ::testing::internal::CaptureStdout();
  backend->reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Dropping Viture\n");
  EXPECT_EQ(glasses.commands().back(), kSingleOff);
}

TEST_F(CustomBackendTest, NothingToOpenIsNotFound) {
  hid.add(ar_drivers::testing::hid_info(kVendorId, 0x1011, 0)).fail_opens();
  // One tries the pair and then the listing, Pro2 the listing; both end in NotFound even though a
  // matching device is listed and merely fails to open.
  for (const auto model : {std::optional(VitureModel::One), std::optional(VitureModel::Pro2)}) {
    const auto backend = create(model);
    ASSERT_FALSE(backend);
    EXPECT_EQ(backend.error().kind(), DeviceError::Kind::NotFound);
  }
}

TEST_F(CustomBackendTest, FailedStartUpStillSwitchesTheStreamOff) {
  // The "on" write of the stream (pair: the start-up command after it) is refused.
  struct Case {
    const char* what;
    std::optional<VitureModel> model;
    std::size_t id_at;  // where the written report holds the message id and the first payload byte
    std::size_t payload_at;
    std::uint16_t refused;
    OutputReport off;
  };
  // The offsets are packet offsets plus 1 for the report number: command 14 and payload 18 become
  // 15 and 19, message 2 and payload 8 become 3 and 9.
  const std::vector<Case> cases = {
      {"pair", VitureModel::One, 15, 19, framed_id::kStartUp,
       framed_command(framed_id::kImuStream, kStreamOff.payload)},
      {"single", VitureModel::Pro2, 3, 9, short_id::kImuStream,
       short_command(short_id::kImuStream, kSingleOff.payload)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so that the glasses of one case cannot be found by the other.
    SimulatedHid glasses_hid;
    std::optional<PairSimulator> pair;
    std::optional<SingleSimulator> single;
    if (c.model == VitureModel::Pro2) {
      single.emplace(glasses_hid, "VT1");
    } else {
      pair.emplace(glasses_hid);
    }
    testing::RefusedWrites refusing(glasses_hid, [&](std::span<const std::uint8_t> written) {
      const auto id = static_cast<std::uint16_t>(written[c.id_at] | (written[c.id_at + 1] << 8));
      // The payload test is what lets the single interface's off command through: it has the same
      // id as the refused on command, but starts with 0.
      return id == c.refused && written[c.payload_at] != 0;
    });
    const HidManager refusing_manager(refusing, usb);

    ::testing::internal::CaptureStdout();
    const auto backend = VitureCustomBackend::create(refusing_manager, c.model, [](auto) {});
    // Printed although create fails: the half-started backend is destroyed on the way out, and
    // that sends the off report checked below.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Dropping Viture\n");
    ASSERT_FALSE(backend);
    EXPECT_EQ(backend.error().text(), "HID error: write refused");
    EXPECT_EQ(refusing.attempts().back(), Report(c.off.begin(), c.off.end()));
  }
}

TEST_F(CustomBackendTest, SingleInterfaceSkipsOtherPacketsWithinOneCall) {
  SingleSimulator glasses(hid, "VT1");
  auto backend = create(VitureModel::Pro2);
  ASSERT_TRUE(backend);
  const Report other = testing::short_packet(0x1234, Bytes{1, 2});
  glasses.device().push_reports({other, other, testing::orientation_report({0, 1, 0, 0})});
  glasses.device().push_reports({other, other, other});

  EXPECT_EQ(orientation_of((*backend)->read_event()).orientation, (Quat{0, 1, 0, 0}));
  pauses.clear();
  const auto none = (*backend)->read_event();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().kind(), DeviceError::Kind::PacketTimeout);
  // A single pause for the whole call, not one for each of the three skipped packets.
  EXPECT_EQ(pauses, std::vector{2ms});
  EXPECT_EQ(glasses.device().pending_reports(), 0u);
}

TEST_F(CustomBackendTest, SingleInterfaceEndsTheCallOnABadPacket) {
  SingleSimulator glasses(hid, "VT1");
  auto backend = create(VitureModel::Pro2);
  ASSERT_TRUE(backend);
  Report bad_checksum = testing::orientation_report({1, 0, 0, 0});
  // Byte 6 is the low byte of the checksum field; flipping its bits makes the sum wrong while
  // marker and length stay right.
  bad_checksum[6] ^= 0xFF;
  glasses.device().push_reports({bad_checksum, testing::orientation_report({1, 0, 0, 0})});

  EXPECT_EQ((*backend)->read_event().error().kind(), DeviceError::Kind::PacketTimeout);
  // The good report was still queued, so the failed call stopped at the bad packet instead of
  // reading past it.
  EXPECT_TRUE((*backend)->read_event());
}

TEST_F(CustomBackendTest, SerialRepliesThatGiveNoSerial) {
  // The first payload is refused for its leading 1. The second has the right leading 0, but
  // cutting at the NUL leaves two blanks and trimming leaves nothing. Neither may keep the stream
  // from starting.
  for (const Bytes& payload : {Bytes{1, 'V', 'T'}, Bytes{0, ' ', ' ', 0, 0}}) {
    SimulatedHid glasses_hid;
    SingleSimulator glasses(glasses_hid, payload);
    const HidManager glasses_manager(glasses_hid, usb);
    const auto backend =
        VitureCustomBackend::create(glasses_manager, VitureModel::Pro2, [](auto) {});
    ASSERT_TRUE(backend);
    EXPECT_EQ((*backend)->serial_number(), std::nullopt);
    EXPECT_TRUE(glasses.streaming());
  }
}

TEST_F(CustomBackendTest, UnpluggedGlassesEndTheStreamWithTheReadFailure) {
  PairSimulator glasses(hid);
  auto backend = create(VitureModel::One);
  ASSERT_TRUE(backend);
  // One failure between good packets is no data for that turn.
  glasses.sensor().push_read_failure(HidError::other("interrupted"));
  glasses.push_imu_payload(be_floats({0, 0, 0}));
  EXPECT_EQ((*backend)->read_event().error().kind(), DeviceError::Kind::PacketTimeout);
  EXPECT_TRUE((*backend)->read_event());

  glasses.sensor().unplug();
  // Starts at 1, so one read fewer than the limit times out and the next reports the loss. The
  // earlier single failure must not count here, or the loss would come one read sooner; the good
  // read between them cleared it.
  for (int read = 1; read < kFailedReadsBeforeLost; ++read) {
    EXPECT_EQ((*backend)->read_event().error().kind(), DeviceError::Kind::PacketTimeout);
  }
  const auto lost = (*backend)->read_event();
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().kind(), DeviceError::Kind::HidError);
  EXPECT_EQ(lost.error().text(), "HID error: simulated device unplugged");
}

TEST_F(CustomBackendTest, ShutdownAnswersWithoutReading) {
  SingleSimulator glasses(hid, "VT1");
  auto backend = create(VitureModel::Pro2);
  ASSERT_TRUE(backend);
  glasses.device().push_report(testing::orientation_report({1, 0, 0, 0}));
  set_driver_shutdown();
  const auto event = (*backend)->read_event();
  // Cleared before the checks, because the flag is not part of the fixture and would otherwise
  // stay set for later tests.
  clear_driver_shutdown();
  EXPECT_EQ(event.error().kind(), DeviceError::Kind::PacketTimeout);
  EXPECT_EQ(glasses.device().pending_reports(), 1u);
}

TEST_F(CustomBackendTest, OffersNoSettings) {
  PairSimulator glasses(hid);
  auto backend = create(VitureModel::One);
  ASSERT_TRUE(backend);
  EXPECT_TRUE((*backend)->supported_settings().empty());
  EXPECT_EQ((*backend)->setting_range(GlassSettingKind::Brightness), std::nullopt);
  EXPECT_EQ((*backend)->apply_setting(common_kvo::glass_setting::Brightness{1}).error().text(),
            "Not implemented for these glasses");
  EXPECT_EQ((*backend)->read_setting(GlassSettingKind::Volume).error().kind(),
            DeviceError::Kind::NotImplemented);
  EXPECT_EQ((*backend)->poll_camera_frame(), CameraFramePoll(NoCameraFrame{}));
  EXPECT_EQ((*backend)->device_texts(), std::nullopt);
}

}  // namespace
}  // namespace ar_drivers::viture
