// The engine's link to the UI host against a UI host of the test's own: a real AF_UNIX server
// on the UI socket path in a private runtime folder.

#include "plugins/ui_connector/ui_connector_plugin.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/unique_fd.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"

namespace orvale::plugins::ui_connector {
namespace {

using namespace std::chrono_literals;
using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;
namespace client = ipc_messages::client_message;
namespace server = ipc_messages::server_message;

// The UI host's side: listens on the socket path, accepts the engine, reads its lines.
class TestUiHost {
 public:
  explicit TestUiHost(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    listener_ = platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    EXPECT_EQ(::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(listener_.get(), 4), 0);
  }

  bool accept_engine(std::chrono::milliseconds wait = 5s) {
    pollfd ready{listener_.get(), POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) != 1) return false;
    engine_ = platform::UniqueFd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    return static_cast<bool>(engine_);
  }
  bool has_waiting_engine() {
    pollfd ready{listener_.get(), POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
  }
  void send(std::string_view bytes) {
    ASSERT_EQ(::send(engine_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // The next line the engine sent, without its newline; empty after 5 s without one.
  std::string read_line() {
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline;) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd ready{engine_.get(), POLLIN, 0};
      if (::poll(&ready, 1, 100) != 1) continue;
      char bytes[512];
      const ssize_t count = ::recv(engine_.get(), bytes, sizeof(bytes), 0);
      if (count <= 0) break;
      buffer_.append(bytes, static_cast<std::size_t>(count));
    }
    return {};
  }

 private:
  platform::UniqueFd listener_;
  platform::UniqueFd engine_;
  std::string buffer_;
};

class UiConnectorTest : public ::testing::Test {
 protected:
  UiConnectorTest() { ::chmod(runtime_.path().c_str(), 0700); }

  void build(bool connect_ui) {
    OrvaleArgs args;
    args.connect_ui = connect_ui;
    app_.world().resource_mut<engine::TimeUpdate>().manual_step = 100ms;
    app_.insert_resource(args).add_plugins(UiConnectorPlugin{});
    app_.add_systems(engine::PreUpdate,
                     engine::named("produce", [this](engine::MessageWriter<ClientMessage> out) {
                       for (ClientMessage& message : to_send_)
                         out.write(std::move(message));
                       to_send_.clear();
                     }));
    app_.add_systems(engine::Last,
                     engine::named("collect", [this](engine::MessageReader<ServerMessage> messages,
                                                     engine::MessageReader<engine::AppExit> exits) {
                       for (const ServerMessage& message : messages.read())
                         received_.push_back(message);
                       exits_ += exits.len();
                       exits.clear();
                     }));
  }
  // Written by a system of the next frame, as the engine's features write them.
  void send(ClientMessage message) { to_send_.push_back(std::move(message)); }
  // Frames of 100 ms frame time, each after a real pause, until `done` or 5 s.
  bool run_until(const std::function<bool()>& done) {
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline;) {
      app_.update();
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  void run_frames(int count) {
    for (int i = 0; i < count; ++i)
      app_.update();
  }
  std::filesystem::path socket_path() const { return runtime_.path() / "tarnxr.sock"; }

  platform::testing::TempDir runtime_{"ui-link"};
  platform::testing::ScopedEnv runtime_variable_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  engine::App app_;
  std::vector<ClientMessage> to_send_;
  std::vector<ServerMessage> received_;
  std::size_t exits_ = 0;
};

TEST_F(UiConnectorTest, WithoutConnectUiNothingConnectsAndEqualMessagesWaitOnce) {
  TestUiHost host(socket_path());
  build(false);
  ::testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i)
    send(client::CalibrationStarted{});
  send(client::Pong{});
  run_frames(40);  // 4 s of frame time
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(host.has_waiting_engine());
  const LocalSocket& socket = app_.world().resource<LocalSocket>();
  EXPECT_EQ(socket.lists->pending,
            (std::vector<ClientMessage>{client::CalibrationStarted{}, client::Pong{}}));
  EXPECT_EQ(out,
            "Socket is not connected, adding message to pending messages\n"
            "Socket is not connected, adding message to pending messages\n");
}

TEST_F(UiConnectorTest, ConnectsAfterTwoSecondsSendsPendingFirstAndPassesLinesBothWays) {
  TestUiHost host(socket_path());
  build(true);
  send(client::CalibrationStarted{});
  run_frames(19);
  EXPECT_FALSE(host.has_waiting_engine()) << "no attempt before 2 s of frame time";
  run_frames(1);
  ASSERT_TRUE(host.accept_engine());
  EXPECT_EQ(host.read_line(), R"("CalibrationStarted")");
  send(client::CalibrationComplete{});
  ASSERT_TRUE(run_until([] { return true; }));
  EXPECT_EQ(host.read_line(), R"("CalibrationComplete")");

  // Two messages in one write, one split over two writes, an empty line, a line that is not a
  // message, and a last one still without its newline.
  ::testing::internal::CaptureStdout();
  host.send("\"Ping\"\n\"ZoomOutCamera\"\n\"Sync");
  host.send("DisplayPositions\"\n\n\r\n\"Ping\"\r\nnot json\n\"Exit\"");
  ASSERT_TRUE(run_until([&] { return received_.size() == 4; }));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(received_,
            (std::vector<ServerMessage>{server::Ping{}, server::ZoomOutCamera{},
                                        server::SyncDisplayPositions{}, server::Ping{}}));
  run_frames(2);  // a reply goes out in its own frame or the next
  EXPECT_EQ(host.read_line(), R"("Pong")") << "each Ping is answered";
  EXPECT_EQ(host.read_line(), R"("Pong")");
  EXPECT_NE(out.find("Got message: Ping\nGot message: ZoomOutCamera\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Got invalid message (parse error: "), std::string::npos) << out;
  EXPECT_NE(out.find("): [13]\n"), std::string::npos) << "a carriage return alone: " << out;
  EXPECT_NE(out.find("): [110, 111, 116, 32, 106, 115, 111, 110]\n"), std::string::npos) << out;
  EXPECT_EQ(exits_, 0u);
  host.send("\n");
  ASSERT_TRUE(run_until([&] { return exits_ == 1; }));
  EXPECT_EQ(received_.back(), ServerMessage(server::Exit{}));
}

TEST_F(UiConnectorTest, AMissingHostIsTriedAgainAndLaterMessagesWaitForIt) {
  build(true);
  ::testing::internal::CaptureStdout();
  run_frames(20);                      // the first attempt finds no socket
  std::this_thread::sleep_for(300ms);  // and its thread ends
  send(client::CalibrationStarted{});  // lost: the link thread has ended
  send(client::CalibrationComplete{});
  run_frames(2);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(app_.world().resource<LocalSocket>().lists->pending,
            std::vector<ClientMessage>{client::CalibrationComplete{}});
  EXPECT_NE(out.find("Attempting to connect to UI socket...\nFailed to connect to socket: "
                     "No such file or directory (os error 2)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Failed to send message to socket: "), std::string::npos) << out;

  TestUiHost host(socket_path());
  ASSERT_TRUE(run_until([&] { return host.has_waiting_engine(); }));
  ASSERT_TRUE(host.accept_engine());
  EXPECT_EQ(host.read_line(), R"("CalibrationComplete")");
}

}  // namespace
}  // namespace orvale::plugins::ui_connector
