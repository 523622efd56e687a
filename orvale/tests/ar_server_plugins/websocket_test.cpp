// The websocket output against python3-websockets clients and raw TCP peers: 32-byte messages on
// any path, client numbers, one disconnect line per client, failed handshakes, a peer that never
// shakes hands, one that never reads, a bad frame, and a port in use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>

#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "ar_server_plugins/server_websocket_handler.h"
#include "concurrency_testing/thread_names.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/child_process.h"
#include "server_fixture.h"
#include "test_sockets.h"

namespace orvale::ar_server_plugins {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
using ::testing::HasSubstr;
namespace fusion_event = common_kvo::fusion_event;

const std::string kTarget = "orvale::ar_server_plugins::server_websocket_handler";

// Connects to the path, prints "open", then each message as its length and its four doubles,
// until it has `count`; then closes.
constexpr const char* kClient = R"(
import asyncio, struct, sys, websockets
async def main(url, count):
    async with websockets.connect(url, max_size=None) as ws:
        print('open', flush=True)
        for _ in range(count):
            message = await ws.recv()
            print(len(message), ' '.join(repr(v) for v in struct.unpack('<4d', message)),
                  message.hex(), flush=True)
asyncio.run(main(sys.argv[1], int(sys.argv[2])))
)";

// A handshake by hand, for peers that then misbehave.
constexpr const char* kUpgrade =
    "GET /raw HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

class WebSocketOutput : public testing::ServerApp {
 protected:
  WebSocketOutput() {
    port = testing::unused_tcp_port();
    app.add_plugins(ServerWebSocketHandler{{.host = "127.0.0.1", .port = port}});
    connect();
  }

  ChildProcess client(const std::string& path, int count) {
    return ChildProcess(
        "/usr/bin/python3",
        {"-c", kClient, "ws://127.0.0.1:" + std::to_string(port) + path, std::to_string(count)});
  }
  std::size_t logged(const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : logs.texts(kTarget))
      count += line.find(text) != std::string::npos;
    return count;
  }
  // Frames until the log holds `text` `count` times; a pause between looks, so that the
  // server's threads get the log's lock.
  bool logged_until(const std::string& text, std::size_t count = 1) {
    return frames_until([&] {
      std::this_thread::sleep_for(1ms);
      return logged(text) >= count;
    });
  }
  // A pose a frame until the client printed a line.
  std::string pose_until_line(ChildProcess& child, const glm::quat& pose) {
    for (int attempt = 0; attempt < 3000; ++attempt) {
      step({fusion_event::UpdateImu{pose}});
      std::string line = child.read_line(10ms);
      if (!line.empty()) return line;
    }
    return {};
  }

  logging::testing::LogCapture logs;
  std::uint16_t port = 0;
};

TEST_F(WebSocketOutput, ClientsOnAnyPathGetThePoseAndAreNumberedInOrder) {
  EXPECT_EQ(
      logs.texts(kTarget),
      std::vector<std::string>{"WebSocket server listening on 127.0.0.1:" + std::to_string(port)});
  {
    ChildProcess first = client("/", 1);
    EXPECT_EQ(first.read_line(30s), "open");
    ASSERT_TRUE(logged_until("WebSocket client 0 connected from 127.0.0.1:"));
    const std::string line = pose_until_line(first, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(
        line,
        "32 0.0 0.0 0.0 1.0 000000000000000000000000000000000000000000000000000000000000f03f");
    EXPECT_EQ(first.wait_for_exit(30s), 0);
  }
  // A client that closed goes at once, with one line.
  ASSERT_TRUE(logged_until("WebSocket client 0 disconnected"));
  {
    ChildProcess second = client("/any/path?x=1", 1);
    EXPECT_EQ(second.read_line(30s), "open");
    ASSERT_TRUE(logged_until("WebSocket client 1 connected from"));
    // What goes out is the pose through the glasses state (as it is, with its defaults).
    const glm::quat pose = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    const WebSocketPose sent = websocket_pose(mapped_orientation(glass_state(), pose));
    std::string hex;
    for (std::uint8_t byte : sent)
      hex += fmt::format("{:02x}", byte);
    EXPECT_THAT(pose_until_line(second, pose), ::testing::EndsWith(" " + hex));
    EXPECT_EQ(second.wait_for_exit(30s), 0);
  }
  ASSERT_TRUE(logged_until("WebSocket client 1 disconnected"));
  for (int i = 0; i < 20; ++i)
    step({fusion_event::UpdateImu{}});
  EXPECT_EQ(logged("WebSocket client 0 disconnected"), 1u);
  EXPECT_EQ(logged("disconnected"), 2u);
}

TEST_F(WebSocketOutput, APlainRequestFailsItsHandshakeAndTheNextClientConnects) {
  platform::UniqueFd plain = testing::connect_tcp(port);
  testing::send_all(plain.get(), "hello there\r\n\r\n");
  ASSERT_TRUE(logged_until("WebSocket handshake failed: "));
  ChildProcess next = client("/", 1);
  EXPECT_EQ(next.read_line(30s), "open");
  ASSERT_TRUE(logged_until("WebSocket client 0 connected from"));
  EXPECT_THAT(pose_until_line(next, glm::quat(1, 0, 0, 0)), ::testing::StartsWith("32 "));
}

TEST_F(WebSocketOutput, PeersThatStallHoldUpNobody) {
  platform::UniqueFd idle = testing::connect_tcp(port);
  // Shake hands, then never read; one on every broadcaster, so one shares the reader's.
  const int small = 4096;
  std::vector<platform::UniqueFd> deaf;
  for (std::size_t i = 0; i < kWebSocketBroadcasters; ++i) {
    deaf.push_back(testing::connect_tcp(port));
    setsockopt(deaf.back().get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    testing::send_all(deaf.back().get(), kUpgrade);
    ASSERT_TRUE(logged_until(fmt::format("WebSocket client {} connected from", i)));
  }

  constexpr int kPoses = 200;
  ChildProcess reader = client("/", kPoses);
  EXPECT_EQ(reader.read_line(30s), "open");
  ASSERT_TRUE(
      logged_until(fmt::format("WebSocket client {} connected from", kWebSocketBroadcasters)));
  int received = 0;
  for (int frame = 0; frame < 3000 && received < kPoses; ++frame) {
    step({fusion_event::UpdateImu{}});
    while (!reader.read_line(10ms).empty())
      ++received;
  }
  EXPECT_EQ(received, kPoses) << reader.standard_error() << reader.standard_output();
  // The peer that never shook hands is let go after its time, and the one that never reads once
  // a write to it has been stuck for its time.
  ASSERT_TRUE(logged_until("WebSocket handshake timed out: nothing within 5000 ms"));
  ASSERT_TRUE(frames_until([&] {
    step(std::vector<common_kvo::FusionEvent>(60, fusion_event::UpdateImu{}));
    std::this_thread::sleep_for(1ms);
    return logged("WebSocket client 0 disconnected") == 1;
  }));
}

TEST_F(WebSocketOutput, AnUnmaskedClientFrameClosesThatClient) {
  platform::UniqueFd raw = testing::connect_tcp(port);
  testing::send_all(raw.get(), kUpgrade);
  ASSERT_TRUE(logged_until("WebSocket client 0 connected from"));
  const std::string response(
      reinterpret_cast<const char*>(testing::read_bytes(raw.get(), 12).data()), 12);
  EXPECT_EQ(response, "HTTP/1.1 101");
  testing::send_all(raw.get(), std::string("\x81\x02hi", 4));  // a text frame without a mask
  ASSERT_TRUE(logged_until("WebSocket client 0: bad frame: "))
      << ::testing::PrintToString(logs.texts(kTarget));
  ASSERT_TRUE(logged_until("WebSocket client 0 disconnected"));
}

// A server of its own on a free loopback port, with these limits, and a peer connected to it.
struct ServerAndPeer {
  explicit ServerAndPeer(WebSocketLimits limits)
      : server(parse_host_address({.host = "127.0.0.1", .port = port}).value(), limits),
        peer(testing::connect_tcp(port)) {}

  logging::testing::LogCapture logs;
  std::uint16_t port = testing::unused_tcp_port();
  WebSocketServer server;
  platform::UniqueFd peer;
};

TEST(WebSocketServer, ASilentPeerIsClosedAfterTheHandshakeLimitWithADebugLine) {
  ServerAndPeer silent({.handshake = 50ms});
  // Blocks until the server closes the connection: end of stream, nothing sent.
  char byte = 0;
  EXPECT_EQ(recv(silent.peer.get(), &byte, 1, 0), 0);
  // The log line comes just before the close.
  std::vector<logging::testing::LogRecord> records = silent.logs.records();
  const auto timed_out = std::find_if(records.begin(), records.end(), [](const auto& record) {
    return record.text.starts_with("WebSocket handshake timed out: nothing within 50 ms");
  });
  ASSERT_NE(timed_out, records.end()) << ::testing::PrintToString(records);
  EXPECT_EQ(timed_out->level, spdlog::level::debug);
  for (const auto& record : records)
    EXPECT_LT(record.level, spdlog::level::err) << record;
}

TEST(WebSocketServer, AClientThatNeverReadsIsClosedWithFewPosesQueuedForIt) {
  ServerAndPeer deaf({.write = 200ms});
  const int small = 4096;
  setsockopt(deaf.peer.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  testing::send_all(deaf.peer.get(), kUpgrade);
  const auto connected = [&] {
    for (const std::string& line : deaf.logs.texts(kTarget))
      if (line.starts_with("WebSocket client 0 connected")) return true;
    return false;
  };
  while (!connected())
    std::this_thread::yield();
  // A pose a millisecond until the server hangs up (a reset: what was queued is dropped). The
  // write stalls once the client's own buffer and a send buffer of a few frames are full, and
  // 200 ms later the client is gone; a send buffer that grows to megabytes would take thousands
  // of poses more. A loaded machine only makes the count smaller.
  pollfd ended{.fd = deaf.peer.get(), .events = POLLRDHUP, .revents = 0};
  int offered = 0;
  while (poll(&ended, 1, 1) == 0) {
    deaf.server.offer(websocket_pose(glm::quat(1, 0, 0, 0)));
    ++offered;
  }
  EXPECT_LT(offered, 2000);
}

TEST(WebSocketServer, APortInUseIsOneErrorAndTheEngineRunsOn) {
  logging::testing::LogCapture logs;
  platform::UniqueFd taken = testing::bound_socket(SOCK_STREAM, "127.0.0.1");
  ASSERT_EQ(listen(taken.get(), 1), 0);
  auto address = parse_host_address({.host = "127.0.0.1", .port = testing::port_of(taken.get())});
  ASSERT_TRUE(address);
  {
    WebSocketServer server(*address);
    EXPECT_TRUE(server.offer(websocket_pose(glm::quat(1, 0, 0, 0))));
    const auto texts = logs.texts(kTarget);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts[0], ::testing::StartsWith("Failed to bind WebSocket server to 127.0.0.1:"));
    EXPECT_EQ(concurrency::testing::threads_named("ws-accept"), 1u);
    for (std::size_t i = 0; i < kWebSocketBroadcasters; ++i)
      EXPECT_EQ(concurrency::testing::threads_named("ws-broadcast-" + std::to_string(i)), 1u);
  }
  // Every thread joined with the server.
  EXPECT_EQ(concurrency::testing::threads_named("ws-accept"), 0u);
  for (std::size_t i = 0; i < kWebSocketBroadcasters; ++i)
    EXPECT_EQ(concurrency::testing::threads_named("ws-broadcast-" + std::to_string(i)), 0u);
}

}  // namespace
}  // namespace orvale::ar_server_plugins
