// The OpenTrack UDP and Monado outputs against loopback peers: nothing before a pose, one
// datagram or frame per pose, the target's address family, the host literal, and a Monado
// driver that is not there yet, closes, or reads slowly.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ar_driver_utils/opentrack.h"
#include "ar_server_plugins/server_monado.h"
#include "ar_server_plugins/server_udp_handler.h"
#include "logging_testing/log_capture.h"
#include "server_fixture.h"
#include "test_sockets.h"

namespace orvale::ar_server_plugins {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
namespace fusion_event = common_kvo::fusion_event;

const std::string kUdpTarget = "orvale::ar_server_plugins::server_udp_handler";
const std::string kMonadoTarget = "orvale::ar_server_plugins::server_monado";

glm::quat turned(float radians) {
  return glm::angleAxis(radians, glm::vec3(0, 1, 0));
}

class PoseOutputs : public testing::ServerApp {
 protected:
  // A pose a frame until `done` holds.
  template <class Done>
  bool poses_until(Done done, glm::quat pose = turned(0.25f)) {
    return frames_until([&] {
      send(fusion_event::UpdateImu{pose});
      return done();
    });
  }
  std::size_t logged(const std::string& target, const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : logs.texts(target))
      count += line.find(text) != std::string::npos;
    return count;
  }

  logging::testing::LogCapture logs;
};

TEST_F(PoseOutputs, UdpSendsOneOpenTrackDatagramPerPose) {
  platform::UniqueFd receiver = testing::bound_socket(SOCK_DGRAM, "127.0.0.1");
  app.add_plugins(
      ServerUdpHandler{{.host = "127.0.0.1", .port = testing::port_of(receiver.get())}});
  // Before the glasses and without poses nothing is bound or sent.
  step({fusion_event::UpdateImu{turned(0.5f)}});
  connect();
  EXPECT_TRUE(logs.texts(kUdpTarget).empty());
  EXPECT_FALSE(testing::readable(receiver.get(), 0ms));

  const glm::quat pose = turned(0.5f);
  const glm::vec3 position{0.1f, 0.2f, 0.3f};
  step({fusion_event::UpdateImu{pose, position}, fusion_event::UpdateImu{pose}});
  const auto first = testing::receive_datagram(receiver.get());
  const auto second = testing::receive_datagram(receiver.get());
  ASSERT_TRUE(first && second);
  const auto expected = ar_driver_utils::pose_to_opentrack_packet(pose, position);
  EXPECT_EQ(*first, std::vector<std::uint8_t>(expected.begin(), expected.end()));
  EXPECT_EQ(second->size(), 48u);
  EXPECT_FALSE(testing::receive_datagram(receiver.get(), 200ms));
  EXPECT_EQ(logs.texts(kUdpTarget),
            std::vector<std::string>{"OpenTrack UDP initialized, target: 127.0.0.1:" +
                                     std::to_string(testing::port_of(receiver.get()))});
}

TEST_F(PoseOutputs, UdpReachesAnIpv6Target) {
  platform::UniqueFd receiver = testing::bound_socket(SOCK_DGRAM, "::1");
  const std::uint16_t port = testing::port_of(receiver.get());
  app.add_plugins(ServerUdpHandler{{.host = "::1", .port = port}});
  connect();
  step({fusion_event::UpdateImu{turned(0.1f)}});
  const auto datagram = testing::receive_datagram(receiver.get());
  ASSERT_TRUE(datagram);
  EXPECT_EQ(datagram->size(), 48u);
  EXPECT_EQ(logged(kUdpTarget, "target: [::1]:" + std::to_string(port)), 1u);
}

TEST_F(PoseOutputs, AHostNameEndsTheStart) {
  for (const char* host : {"localhost", "example.org", ""}) {
    engine::App app;
    app.add_plugins(ServerUdpHandler{{.host = host, .port = 4242}},
                    ServerMonado{{.host = host, .port = 4242}});
    app.update();
    EXPECT_EQ(app.should_exit(), engine::AppExit::error(1)) << host;
  }
  const auto errors = logs.texts("orvale::ar_server_plugins");
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_EQ(errors[0],
            "Invalid host address: \"localhost\" is not an IPv4 or IPv6 address literal");
}

// The frames of a stream as the driver reads them: each begins with the header.
std::vector<glm::quat> frames_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<glm::quat> orientations;
  for (std::size_t at = 0; at + kMonadoFrameSize <= bytes.size(); at += kMonadoFrameSize) {
    EXPECT_EQ(std::memcmp(bytes.data() + at, "mndrmt3", 8), 0) << "frame at " << at;
    float q[4];
    std::memcpy(q, bytes.data() + at + 104, sizeof q);
    orientations.emplace_back(q[3], q[0], q[1], q[2]);
  }
  return orientations;
}

TEST_F(PoseOutputs, MonadoConnectsOnceTheDriverListensAndSendsWholeFrames) {
  const std::uint16_t port = testing::unused_tcp_port();
  app.add_plugins(ServerMonado{{.host = "127.0.0.1", .port = port}});
  connect();
  for (int i = 0; i < 50; ++i)
    step({fusion_event::UpdateImu{turned(0.1f)}});
  EXPECT_TRUE(logs.texts(kMonadoTarget).empty());

  platform::UniqueFd listener = testing::bound_socket(SOCK_STREAM, "127.0.0.1", port);
  ASSERT_EQ(listen(listener.get(), 4), 0);
  ASSERT_TRUE(poses_until([&] { return testing::readable(listener.get(), 0ms); }));
  platform::UniqueFd driver(accept(listener.get(), nullptr, nullptr));
  ASSERT_TRUE(poses_until([&] { return !logs.texts(kMonadoTarget).empty(); }));
  EXPECT_EQ(
      logs.texts(kMonadoTarget),
      std::vector<std::string>{"Monado initialized, target: 127.0.0.1:" + std::to_string(port)});
  // Back to back, one frame per pose, in order. The poses sent while the driver did not read
  // filled its few frames of room, so a pair may be dropped whole: it is sent until it comes.
  std::vector<std::uint8_t> stream;
  const auto pair_came = [&] {
    const std::vector<glm::quat> seen = frames_of(stream);
    for (std::size_t i = 1; i < seen.size(); ++i) {
      if (std::abs(glm::angle(seen[i - 1]) - 0.7f) < 1e-4f &&
          std::abs(glm::angle(seen[i]) - 0.8f) < 1e-4f) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(frames_until([&] {
    step({fusion_event::UpdateImu{turned(0.7f)}, fusion_event::UpdateImu{turned(0.8f)}});
    const auto bytes = testing::read_bytes(driver.get(), 1 << 20, 10ms);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    return pair_came();
  }));

  // The driver goes: one warning; when it is back, whole frames on the new connection.
  driver.reset();
  ASSERT_TRUE(poses_until([&] { return logged(kMonadoTarget, "lost") > 0; }));
  ASSERT_TRUE(poses_until([&] { return testing::readable(listener.get(), 0ms); }));
  platform::UniqueFd again(accept(listener.get(), nullptr, nullptr));
  ASSERT_TRUE(poses_until([&] { return logged(kMonadoTarget, "Monado initialized") == 2; }));
  EXPECT_EQ(logged(kMonadoTarget, "lost"), 1u);
  step({fusion_event::UpdateImu{turned(0.3f)}});
  const auto bytes = testing::read_bytes(again.get(), 2 * kMonadoFrameSize);
  EXPECT_EQ(frames_of(bytes).size(), 2u);
}

TEST_F(PoseOutputs, MonadoDropsWholeFramesForASlowDriver) {
  platform::UniqueFd listener = testing::bound_socket(SOCK_STREAM, "127.0.0.1");
  const int small = 4096;
  setsockopt(listener.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ASSERT_EQ(listen(listener.get(), 4), 0);
  app.add_plugins(ServerMonado{{.host = "127.0.0.1", .port = testing::port_of(listener.get())}});
  connect();
  ASSERT_TRUE(poses_until([&] { return testing::readable(listener.get(), 0ms); }));
  platform::UniqueFd driver(accept(listener.get(), nullptr, nullptr));
  // Far more than the socket holds, never read meanwhile: the step goes on, frames are dropped.
  for (int frame = 0; frame < 200; ++frame) {
    std::vector<common_kvo::FusionEvent> poses;
    for (int i = 0; i < 40; ++i)
      poses.push_back(fusion_event::UpdateImu{turned(0.001f * static_cast<float>(i + 1))});
    step(std::move(poses));
  }
  std::vector<std::uint8_t> bytes;
  const auto drain = [&] {
    for (;;) {
      auto more = testing::read_bytes(driver.get(), 1 << 20, 300ms);
      if (more.empty()) return;
      bytes.insert(bytes.end(), more.begin(), more.end());
    }
  };
  drain();
  // The rest of a frame the socket took only in part goes out before the next pose.
  step({fusion_event::UpdateImu{turned(0.5f)}});
  drain();
  EXPECT_EQ(bytes.size() % kMonadoFrameSize, 0u);
  const std::size_t frames = frames_of(bytes).size();
  EXPECT_GT(frames, 0u);
  // What waited for the driver: its own small buffer and a few unsent frames, not the thousands
  // a grown send buffer holds.
  EXPECT_LT(frames, 200u);
  EXPECT_EQ(logged(kMonadoTarget, "lost"), 0u);
}

}  // namespace
}  // namespace orvale::ar_server_plugins
