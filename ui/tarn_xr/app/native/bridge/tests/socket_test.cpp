// The engine link through the real libbrisel.so, with a Python engine stand-in: connected,
// messages both ways, disconnected; bad lines dropped; the socket's folder private and a client
// of another user refused.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bridge_fixture.h"
#include "native_wire/text.h"
#include "python_client.h"

namespace tarn::native {
namespace {

using testing::collect;
using testing::kTimeout;
using testing::PythonClient;

struct EngineLink : testing::Bridge {
  SocketServiceImpl socket;
  std::shared_ptr<testing::Collected<ClientMessage>> messages;

  void start_server() {
    init();
    socket = value(api().newSocketService());
    messages = collect(api().clientMessages(socket));
    const auto started = wait(api().startServer(socket), loop, kTimeout);
    ASSERT_TRUE(started) << started.error().text();
  }
  std::string socket_path() const { return (runtime_folder.path() / "tarnxr.sock").string(); }
  // Runs the loop until `count` messages arrived.
  bool received(std::size_t count) {
    return loop.run_until([&] { return messages->items.size() >= count; }, kTimeout);
  }
  std::string text(std::size_t index) const { return text_of(messages->items.at(index)); }
};

TEST_F(EngineLink, AnEngineConnectsTalksAndHangsUp) {
  start_server();
  EXPECT_EQ(
      error(api().sendEvent(socket, server_message::Ping{})),
      (BridgeError{BridgeError::Kind::NativeCall, "no engine is connected to the UI socket", {}}));

  PythonClient engine(socket_path(), {R"({"AddDisplay":[1920.0,1080.0]})"});
  ASSERT_TRUE(received(2));
  EXPECT_EQ(text(0), "ClientMessage.connected()");
  EXPECT_EQ(messages->items[1], ClientMessage(client_message::AddDisplay{1920, 1080}));

  value(api().sendEvent(socket, server_message::SetBasicModeGap{0.5}));
  EXPECT_EQ(engine.received(), R"({"SetBasicModeGap":0.5})");
  EXPECT_EQ(engine.wait(), 0);
  ASSERT_TRUE(received(3));
  EXPECT_EQ(text(2), "ClientMessage.disconnected()");
  EXPECT_TRUE(messages->errors.empty());
  EXPECT_FALSE(messages->done);
}

TEST_F(EngineLink, BadLinesAreDroppedAndTheLinkGoesOn) {
  start_server();
  PythonClient engine(socket_path(), {"not json", "@huge", R"({"Explode":1})", "", R"("Ping")",
                                      R"({"GlassesFusionEvent":{"GlassConnected":"XREAL One"}})"});
  ASSERT_TRUE(received(3));
  EXPECT_EQ(text(0), "ClientMessage.connected()");
  EXPECT_EQ(text(1), "ClientMessage.ping()");
  EXPECT_EQ(
      text(2),
      "ClientMessage.glassesFusionEvent(field0: FusionEvent.glassConnected(field0: XREAL One))");
  value(api().sendEvent(socket, server_message::StartCalibration{}));
  EXPECT_EQ(engine.received(), "\"StartCalibration\"");
  EXPECT_EQ(engine.wait(), 0);
  ASSERT_TRUE(received(4));
  EXPECT_EQ(text(3), "ClientMessage.disconnected()");
}

TEST_F(EngineLink, ANewEngineReplacesTheOneBefore) {
  start_server();
  PythonClient first(socket_path(), {});
  ASSERT_TRUE(received(1));
  PythonClient second(socket_path(), {});
  ASSERT_TRUE(received(3));
  EXPECT_EQ(text(1), "ClientMessage.disconnected()");
  EXPECT_EQ(text(2), "ClientMessage.connected()");
  EXPECT_EQ(first.wait(), 0);  // its connection was closed: it read nothing and ended
  value(api().sendEvent(socket, server_message::ZoomOutCamera{}));
  EXPECT_EQ(second.received(), "\"ZoomOutCamera\"");
}

TEST_F(EngineLink, TheServerRefusesAFolderOthersMayEnter) {
  init();
  chmod(runtime_folder.path().c_str(), 0755);
  socket = value(api().newSocketService());
  const BridgeError refused = error(api().startServer(socket));
  EXPECT_EQ(refused.kind, BridgeError::Kind::NativeCall);
  EXPECT_EQ(refused.message, "refusing the socket folder " + runtime_folder.path().string() +
                                 ": group or others may use it (mode 755)");
}

// Connects as user `uid` in a child process; its exit code tells what happened.
enum ChildOutcome { kCannotReach = 10, kRefused = 20, kServed = 30, kBroken = 40 };

int connect_as(uid_t uid, const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(uid) != 0 || setuid(uid) != 0) _exit(kBroken);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      _exit(errno == EACCES ? kCannotReach : kBroken);
    }
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    char byte;
    _exit(recv(fd, &byte, 1, 0) == 0 ? kRefused : kServed);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kBroken;
}

TEST_F(EngineLink, AClientOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  start_server();
  constexpr uid_t kNobody = 65534;
  // The folder keeps other users out.
  EXPECT_EQ(connect_as(kNobody, socket_path()), kCannotReach);
  // Let them reach the socket: the server still checks who connects.
  chmod(runtime_folder.path().c_str(), 0711);
  chmod(socket_path().c_str(), 0666);
  EXPECT_EQ(connect_as(kNobody, socket_path()), kRefused);

  PythonClient engine(socket_path(), {R"("Pong")"});
  ASSERT_TRUE(received(2));
  EXPECT_EQ(text(0), "ClientMessage.connected()");
  EXPECT_EQ(text(1), "ClientMessage.pong()");
}

}  // namespace
}  // namespace tarn::native
