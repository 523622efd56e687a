/*
 * Runs the device over real UDP sockets on the local machine. Most tests open a source on a port
 * the system picks, read that port from the printed line, send datagrams to it and poll for the
 * events. Standard output and the log are captured, since the announcement and the drop messages
 * are part of what is checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ar_drivers/discovery.h"
#include "ar_drivers_testing/udp_sender.h"
#include "logging_testing/log_capture.h"
#include "opentrack/device.h"
#include "opentrack/tests/datagrams.h"

namespace ar_drivers::opentrack {
namespace {

using std::chrono::steady_clock;

using testing::UdpSender;

// When opening fails, device is null and port is 0, while announced still holds what was printed.
struct OpenedSource {
  std::unique_ptr<GlassesDevice> device;
  std::string announced;
  int port = 0;
};

OpenedSource open_on_loopback() {
  ::testing::internal::CaptureStdout();
  auto device = open_opentrack_source("127.0.0.1:0");
  // Ends the capture before any check can return, so that it does not stay active for the next
  // test.
  OpenedSource opened{nullptr, ::testing::internal::GetCapturedStdout()};
  EXPECT_TRUE(device) << device.error().text();
  if (!device) return opened;
  opened.device = std::move(*device);
  opened.port = std::stoi(opened.announced.substr(opened.announced.rfind(':') + 1));
  return opened;
}

// Reads until an event comes, at most a second.
DeviceResult<GlassesEvent> next_event(GlassesDevice& device) {
  const auto deadline = steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    auto event = device.read_event();
    // Dropped datagrams also arrive here as PacketTimeout, so they are skipped. Other errors
    // return at once, and after the deadline the last time-out is returned.
    if (event || event.error().kind() != DeviceError::Kind::PacketTimeout ||
        steady_clock::now() > deadline) {
      return event;
    }
  }
}

TEST(OpenTrackDevice, AnnouncesItsAddressAndTurnsDatagramsIntoOrientations) {
  OpenedSource source = open_on_loopback();
  ASSERT_TRUE(source.device);
  EXPECT_TRUE(source.announced.starts_with("Local IP address: 127.0.0.1:")) << source.announced;
  EXPECT_TRUE(source.announced.ends_with("\n"));
  EXPECT_GT(source.port, 0);

  UdpSender sender(source.port);
  EXPECT_TRUE(sender.send(datagram({100, 0, 50, 0, 0, 0})));
  // The same packet with 12 extra bytes has to give the same event. Both datagrams wait in the
  // socket until the loop reads them.
  EXPECT_TRUE(sender.send(datagram({100, 0, 50, 0, 0, 0}, 60)));
  for (int i = 0; i < 2; ++i) {
    const auto event = next_event(*source.device);
    ASSERT_TRUE(event) << event.error().text();
    const auto* orientation = std::get_if<glasses_event::Orientation>(&*event);
    ASSERT_NE(orientation, nullptr);
    EXPECT_EQ(orientation->position, (Vec3{-1.0f, -0.0f, 0.5f}));
    EXPECT_EQ(orientation->orientation, (Quat{1, 0, 0, 0}));
  }
}

TEST(OpenTrackDevice, AReadWithoutDatagramTimesOutQuickly) {
  OpenedSource source = open_on_loopback();
  ASSERT_TRUE(source.device);
  const auto start = steady_clock::now();
  const auto event = source.device->read_event();
  const auto took = steady_clock::now() - start;
  ASSERT_FALSE(event);
  EXPECT_EQ(event.error().kind(), DeviceError::Kind::PacketTimeout);
  // The read waits 10 ms; the wide margin allows for a busy machine.
  EXPECT_LT(took, std::chrono::milliseconds(200));
}

TEST(OpenTrackDevice, BadDatagramsAreLoggedAndDroppedAndTheSourceGoesOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using Datagrams = std::vector<std::vector<std::uint8_t>>;
  using Lines = std::vector<std::string>;
  // A flood: as many as the socket's receive buffer surely holds, one line of each kind.
  Datagrams flood;
  // 200 datagrams of two alternating kinds. 1e39 cm is 1e37 m, which still fits a float, so it
  // passes the finite test and fails on reach.
  for (int i = 0; i < 100; ++i) {
    flood.push_back(datagram({0, 0, 0, nan, 0, 0}));
    flood.push_back(datagram({0, 1e39, 0, 0, 0, 0}));
  }
  const struct {
    Datagrams bad;
    Lines logged;
  } cases[] = {
      {{{}, datagram({1, 2, 3, 4, 5, 6}, 47), datagram({0, 0, 0, nan, 0, 0})},
       {"Dropping datagram: No data received from socket",
        "Dropping datagram: OpenTrack UDP packet too short: 47 bytes (expected 48)",
        "Dropping datagram: OpenTrack UDP packet holds a pose that is not finite"}},
      {flood,
       {"Dropping datagram: OpenTrack UDP packet holds a pose that is not finite",
        "Dropping datagram: OpenTrack UDP packet holds a position beyond 500 m"}},
  };
  for (const auto& c : cases) {
    // A new source for each case starts with a new rate limiter, so drops of the case before
    // cannot hold back lines expected here.
    OpenedSource source = open_on_loopback();
    ASSERT_TRUE(source.device);
    logging::testing::LogCapture logs;
    UdpSender sender(source.port);
    // An empty vector is sent as a real datagram of zero bytes, which the receiver sees as length
    // 0.
    for (const auto& bad : c.bad)
      EXPECT_TRUE(sender.send(bad));
    // Sent last, so that receiving it shows the source has read past the bad ones.
    EXPECT_TRUE(sender.send(datagram({0, 0, 0, 0, 0, 0})));
    const auto event = next_event(*source.device);
    ASSERT_TRUE(event) << event.error().text();
    EXPECT_TRUE(std::holds_alternative<glasses_event::Orientation>(*event));
    // Compares the whole list, so a repeated line from the flood would fail as much as a missing
    // one.
    EXPECT_EQ(logs.texts("ar_drivers::opentrack"), c.logged);
  }
}

TEST(OpenTrackDevice, HasNoSettingsAndNoSerialNumber) {
  OpenedSource source = open_on_loopback();
  ASSERT_TRUE(source.device);
  GlassesDevice& device = *source.device;
  EXPECT_EQ(device.name(), "Remote");
  const auto serial = device.serial_number();
  ASSERT_TRUE(serial);
  EXPECT_EQ(*serial, std::optional<std::string>("-"));
  // OpenTrackDevice overrides none of the next three calls; the answers are the defaults of
  // GlassesDevice.
  EXPECT_TRUE(device.supported_settings().empty());
  EXPECT_EQ(device.setting_range(GlassSettingKind::Brightness), std::nullopt);
  EXPECT_EQ(device.pitch_adjustment(), std::nullopt);
  EXPECT_EQ(device.apply_setting(common_kvo::glass_setting::Volume{3}).error().text(),
            "Not implemented for these glasses");
  EXPECT_EQ(device.read_setting(GlassSettingKind::Volume).error().text(),
            "Not implemented for these glasses");
}

TEST(OpenTrackDevice, AddressesThatCannotBeBoundAreIoErrors) {
  // Has to stay open through the loop: it holds the port that the last case tries to bind again.
  OpenedSource taken = open_on_loopback();
  ASSERT_TRUE(taken.device);
  const struct {
    std::string address;
    IoErrorKind kind;
    std::string text;
  } cases[] = {
      {"no port here", IoErrorKind::InvalidInput, "I/O error: invalid socket address"},
      {"127.0.0.1:notaport", IoErrorKind::Other,
       "I/O error: failed to lookup address information:"},
      {"127.0.0.1:" + std::to_string(taken.port), IoErrorKind::AddrInUse,
       "I/O error: Address already in use"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStdout();
    const auto device = open_opentrack_source(c.address);
    // Nothing may be announced, as the address is printed only after a successful bind.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.address;
    ASSERT_FALSE(device) << c.address;
    ASSERT_NE(device.error().io_error(), nullptr) << c.address;
    EXPECT_EQ(device.error().io_error()->kind(), c.kind) << c.address;
    // Only the start is compared, since the resolver's own message follows the prefix in the
    // lookup case.
    EXPECT_TRUE(device.error().text().starts_with(c.text)) << device.error().text();
  }
}

TEST(OpenTrackDevice, DiscoveryOpensItForTheRemoteKindOnAllAddresses) {
  ::testing::internal::CaptureStdout();
  // Goes through the general discovery, which has to reach this driver's detect for the Remote
  // kind.
  auto device = detect_glasses(ar_driver_utils::device_kind::Remote{"0.0.0.0:0"}, {});
  const std::string announced = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(device) << device.error().text();
  EXPECT_EQ((*device)->name(), "Remote");
  EXPECT_TRUE(announced.starts_with("Local IP address: 0.0.0.0:")) << announced;
}

}  // namespace
}  // namespace ar_drivers::opentrack
