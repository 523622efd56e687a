// The engine's link to the UI host against a UI host of the test's own: a real AF_UNIX server
// on the UI socket path in a private runtime folder.

#include "plugins/ui_connector/ui_connector_plugin.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "test_ui_host.h"

namespace orvale::plugins::ui_connector {
namespace {

using orvale::testing::TestUiHost;

using namespace std::chrono_literals;
using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;
namespace client = ipc_messages::client_message;
namespace server = ipc_messages::server_message;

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

  run_frames(20);  // a second attempt, which fails as well
  std::this_thread::sleep_for(300ms);
  send(client::Pong{});  // lost with it
  run_frames(2);
  TestUiHost host(socket_path());
  ASSERT_TRUE(run_until([&] { return host.has_waiting_engine(); }));
  EXPECT_EQ(app_.world().resource<LocalSocket>().threads.size(), 1u)
      << "ended link threads are joined at the next attempt";
  ASSERT_TRUE(host.accept_engine());
  EXPECT_EQ(host.read_line(), R"("CalibrationComplete")");
}

}  // namespace
}  // namespace orvale::plugins::ui_connector
