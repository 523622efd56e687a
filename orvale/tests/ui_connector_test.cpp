// The engine's link to the UI host against a UI host of the test's own: a real AF_UNIX server
// on the UI socket path in a private runtime folder.

#include "plugins/ui_connector/ui_connector_plugin.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "json/json.h"
#include "platform/unique_fd.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "test_ui_host.h"

namespace orvale::plugins::ui_connector {
namespace {

using orvale::testing::TestUiHost;

using namespace std::chrono_literals;
using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;
namespace client = ipc_messages::client_message;
namespace server = ipc_messages::server_message;

// Waits for `done`, looking again every millisecond for up to 10 s.
bool eventually(const std::function<bool()>& done) {
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       std::chrono::steady_clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

// Standard output goes to a file while the object lives; the test reads it at any time.
class StdoutFile {
 public:
  StdoutFile() : saved_(::dup(STDOUT_FILENO)) {
    // Text buffered before the switch still belongs to the old output; unflushed, it would end up
    // in the file.
    std::fflush(stdout);
    EXPECT_GE(::dup2(::fileno(file_.get()), STDOUT_FILENO), 0);
  }
  ~StdoutFile() {
    // What is still buffered belongs to the file, so it is flushed before the old descriptor comes
    // back.
    std::fflush(stdout);
    ::dup2(saved_.get(), STDOUT_FILENO);
  }
  StdoutFile(const StdoutFile&) = delete;
  StdoutFile& operator=(const StdoutFile&) = delete;

  std::string text() const {
    std::string text;
    std::array<char, 65536> bytes;
    // Standard output shares this file's position. pread takes its own offset and leaves that
    // position alone, so reading does not move the place where the next output lands.
    for (ssize_t count; (count = ::pread(::fileno(file_.get()), bytes.data(), bytes.size(),
                                         static_cast<off_t>(text.size()))) > 0;)
      text.append(bytes.data(), static_cast<std::size_t>(count));
    return text;
  }
  std::size_t count(std::string_view line) const {
    const std::string all = text();
    std::size_t found = 0;
    for (std::size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1))
      ++found;
    return found;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{std::tmpfile(), &std::fclose};
  platform::UniqueFd saved_;
};

// A UI host of another user: a child process that drops to `uid` and serves the socket, greeting
// every engine that connects with a Ping, until the object goes.
class ForeignUiHost {
 public:
  // Two pipes tie the processes together: the child writes a byte to `ready` once it listens, and
  // the closing of `stop` tells it to leave. If a pipe cannot be made, no child starts and
  // serving() stays false.
  ForeignUiHost(const std::filesystem::path& path, uid_t uid) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    auto ready = platform::make_pipe();
    auto stop = platform::make_pipe();
    if (!ready || !stop) return;
    child_ = ::fork();
    if (child_ == 0) {
      ready->read_end.reset();
      // The child must give up its copy of the write end: while that is open, the parent's closing
      // of its own end would not show as a hangup.
      stop->write_end.reset();
      serve(address, uid, ready->write_end.get(), stop->read_end.get());
    }
    // With the parent's copy closed, a child that exits early makes the read below return 0
    // instead of blocking for good.
    ready->write_end.reset();
    stop_ = std::move(stop->write_end);
    char byte = 0;
    serving_ = child_ > 0 && ::read(ready->read_end.get(), &byte, 1) == 1;
  }
  ~ForeignUiHost() {
    // Has to come before the wait, since the child runs until this pipe closes.
    stop_.reset();
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  ForeignUiHost(const ForeignUiHost&) = delete;
  ForeignUiHost& operator=(const ForeignUiHost&) = delete;

  bool serving() const { return serving_; }

 private:
  [[noreturn]] static void serve(const sockaddr_un& address, uid_t uid, int ready, int stop) {
    // Groups go first and the user last, because a process that has given up root can no longer
    // change its groups. _exit leaves the child without flushing stdio buffers copied from the
    // test program or running its exit handlers.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
      ::_exit(1);
    // Made after the change of user, so the engine sees `uid` as the socket's peer.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 4) != 0 || ::write(ready, "1", 1) != 1)
      ::_exit(2);
    for (;;) {
      std::array<pollfd, 2> fds{pollfd{stop, POLLIN, 0}, pollfd{listener, POLLIN, 0}};
      // Any event on `stop` ends the child; the parent writes nothing there, so what comes is the
      // hangup.
      if (::poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents != 0) ::_exit(0);
      const int engine = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      // The connection is left open until the child exits, so an engine that took the link would
      // get the Ping and no end of stream.
      if (engine >= 0) (void)::send(engine, "\"Ping\"\n", 7, MSG_NOSIGNAL);
    }
  }

  pid_t child_ = -1;
  platform::UniqueFd stop_;
  bool serving_ = false;
};

// Runs an app with the connector by hand, its socket in a private folder. build() has to come
// before the first frame; send() then queues messages that the "produce" system writes in the next
// frame, and the "collect" system gathers what arrives into received_ and exits_.
class UiConnectorTest : public ::testing::Test {
 protected:
  UiConnectorTest() { ::chmod(runtime_.path().c_str(), 0700); }

  void build(bool connect_ui) {
    OrvaleArgs args;
    args.connect_ui = connect_ui;
    // Each update counts as 100 ms however long it really takes, so 20 frames make the 2 s between
    // connection attempts.
    app_.world().resource_mut<engine::TimeUpdate>().manual_step = 100ms;
    app_.insert_resource(args).add_plugins(resource_register::ResourceRegisterPlugin{},
                                           UiConnectorPlugin{});
    app_.add_systems(engine::PreUpdate,
                     engine::named("produce", [this](engine::MessageWriter<ClientMessage> out) {
                       for (ClientMessage& message : to_send_)
                         out.write(std::move(message));
                       // The messages were moved out above; clearing the list makes each go out
                       // once.
                       to_send_.clear();
                     }));
    // Runs in the last stage, so it also sees what earlier stages wrote in the same frame.
    app_.add_systems(engine::Last,
                     engine::named("collect", [this](engine::MessageReader<ServerMessage> messages,
                                                     engine::MessageReader<engine::AppExit> exits) {
                       for (const ServerMessage& message : messages.read())
                         received_.push_back(message);
                       exits_ += exits.len();
                       // Marks the exits as read, so that the next frame does not count them
                       // again.
                       exits.clear();
                     }));
  }
  // Written by a system of the next frame, as the engine's features write them.
  void send(ClientMessage message) { to_send_.push_back(std::move(message)); }
  // Frames of 100 ms frame time, each after a real pause, until `done` or 5 s.
  bool run_until(const std::function<bool()>& done) {
    // A frame runs before `done` is first asked, so a condition that is true from the start still
    // costs one frame. The pause gives the link threads real time to work.
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline;) {
      app_.update();
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Whether every link thread started so far has ended.
  bool link_threads_ended() {
    const LocalSocket& socket = app_.world().resource<LocalSocket>();
    // all_of is true for an empty list, so without the first check this would hold before any
    // attempt was made.
    return !socket.threads.empty() &&
           std::ranges::all_of(socket.threads,
                               [](const LinkThread& link) { return link.ended->load(); });
  }
  // Runs no frames while it waits: frame time stands still and no new attempt can begin.
  bool link_threads_end() {
    return eventually([&] { return link_threads_ended(); });
  }
  void run_frames(int count) {
    for (int i = 0; i < count; ++i)
      app_.update();
  }
  std::filesystem::path socket_path() const { return runtime_.path() / "tarnxr.sock"; }

  // Declared first because the variables below take its path. The app is declared after them and
  // so is destroyed while they are still set.
  platform::testing::TempDir runtime_{"ui-link"};
  platform::testing::ScopedEnv runtime_variable_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  platform::testing::ScopedEnv config_variable_{"XDG_CONFIG_HOME", runtime_.path().string()};
  engine::App app_;
  std::vector<ClientMessage> to_send_;
  std::vector<ServerMessage> received_;
  std::size_t exits_ = 0;
};

TEST_F(UiConnectorTest, WithoutConnectUiNothingConnectsAndEqualMessagesWaitOnce) {
  TestUiHost host(socket_path());
  build(false);
  ::testing::internal::CaptureStdout();
  // Three equal messages and a different one leave two entries waiting and print two lines, one
  // for each message added.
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
  // 19 frames are 1.9 s of frame time; the next one reaches 2.0 s.
  run_frames(19);
  EXPECT_FALSE(host.has_waiting_engine()) << "no attempt before 2 s of frame time";
  run_frames(1);
  ASSERT_TRUE(host.accept_engine());
  EXPECT_EQ(host.read_line(), R"("CalibrationStarted")");
  send(client::CalibrationComplete{});
  // Runs exactly one frame, which is enough to write the queued message.
  ASSERT_TRUE(run_until([] { return true; }));
  EXPECT_EQ(host.read_line(), R"("CalibrationComplete")");

  // Two messages in one write, one split over two writes, an empty line, a line that is not a
  // message, and a last one still without its newline.
  ::testing::internal::CaptureStdout();
  host.send("\"Ping\"\n\"ZoomOutCamera\"\n\"Sync");
  // The carriage return after the second Ping does no harm, as JSON allows white space after a
  // value; a line with nothing but a carriage return holds no value and is reported as invalid.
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
  // The numbers are the bytes of "not json" in decimal.
  EXPECT_NE(out.find("): [110, 111, 116, 32, 106, 115, 111, 110]\n"), std::string::npos) << out;
  // The Exit has arrived but its line is not finished, so it must not act yet.
  EXPECT_EQ(exits_, 0u);
  // Completes the line that the engine has kept since the earlier write.
  host.send("\n");
  ASSERT_TRUE(run_until([&] { return exits_ == 1; }));
  EXPECT_EQ(received_.back(), ServerMessage(server::Exit{}));
}

// While the engine has lines to write it writes before it reads, so the host's last line is only
// read after a write found the host gone.
TEST_F(UiConnectorTest, TheLastLinesOfAHostThatClosesWhileTheEngineWritesAreCarriedOut) {
  TestUiHost host(socket_path());
  build(true);
  run_frames(20);
  ASSERT_TRUE(host.accept_engine());
  // Far more than the socket holds: the engine is still writing when the host goes.
  for (int k = 0; k < 20000; ++k)
    send(client::CalibrationStarted{});
  run_frames(1);
  // Makes sure that the engine has begun to write before the host sends its lines and goes.
  ASSERT_TRUE(host.engine_wrote());
  host.send("\"Ping\"\n\"Exit\"\n");
  host.drop_engine();
  EXPECT_TRUE(run_until([&] { return exits_ == 1; }));
  // The exact list shows that both lines were carried out in order and neither twice.
  EXPECT_EQ(received_, (std::vector<ServerMessage>{server::Ping{}, server::Exit{}}));
}

TEST_F(UiConnectorTest, AMissingHostIsTriedEveryTwoSecondsAndWhatWaitsGoesFirst) {
  build(true);
  StdoutFile out;
  run_frames(20);  // the first attempt finds no socket
  // The attempt runs on a thread of its own; once that has ended, its output is complete.
  ASSERT_TRUE(link_threads_end());
  EXPECT_NE(out.text().find("Attempting to connect to UI socket...\nFailed to connect to socket: "
                            "No such file or directory (os error 2)\n"),
            std::string::npos)
      << out.text();
  send(client::CalibrationStarted{});
  send(client::CalibrationComplete{});
  send(client::CalibrationStarted{});  // an equal one waits already
  // The first attempt came in frame 20, so these frames lead up to frame 39 and the second attempt
  // is due in frame 40.
  run_frames(19);
  EXPECT_EQ(out.count("Attempting to connect"), 1u) << "the next attempt comes after 2 s";
  EXPECT_EQ(
      app_.world().resource<LocalSocket>().lists->pending,
      (std::vector<ClientMessage>{client::CalibrationStarted{}, client::CalibrationComplete{}}));
  run_frames(1);
  EXPECT_EQ(out.count("Attempting to connect"), 2u) << out.text();
  ASSERT_TRUE(link_threads_end());
  send(client::Pong{});
  run_frames(2);
  // One line each for CalibrationStarted, CalibrationComplete and Pong; the repeated
  // CalibrationStarted adds nothing and prints nothing.
  EXPECT_EQ(out.count("Socket is not connected, adding message to pending messages"), 3u);
  EXPECT_EQ(out.count("Failed to send message"), 0u) << "nothing is lost: " << out.text();

  TestUiHost host(socket_path());
  // 42 frames have run, so the third attempt is due 18 frames on, in frame 60.
  ASSERT_TRUE(run_until([&] { return host.has_waiting_engine(); }));
  EXPECT_EQ(out.count("Attempting to connect"), 3u);
  EXPECT_EQ(app_.world().resource<LocalSocket>().threads.size(), 1u)
      << "ended link threads are joined at the next attempt";
  ASSERT_TRUE(host.accept_engine());
  // The first two waited through a failed attempt and the Pong came after it: a failure neither
  // empties nor reorders the list.
  for (const char* line : {R"("CalibrationStarted")", R"("CalibrationComplete")", R"("Pong")"})
    EXPECT_EQ(host.read_line(), line);
  host.send("\"Ping\"\n");
  ASSERT_TRUE(run_until([&] { return received_.size() == 1; }));
  run_frames(2);
  EXPECT_EQ(host.read_line(), R"("Pong")");
}

// However the host goes, the link is down and tried again 2 s later, and nothing written
// meanwhile, or refused by the gone host, is lost.
TEST_F(UiConnectorTest, AHostThatGoesIsReconnectedAndGetsWhatWaitedFirst) {
  const struct {
    const char* name;
    std::function<void(TestUiHost&)> leave;
    std::vector<ClientMessage> refused;  // written to the gone host, waiting for the next one
  } cases[] = {
      {"closes its end", [](TestUiHost& host) { host.drop_engine(); }, {}},
      {"closes with the engine's line unread",  // the engine reads ECONNRESET
       [this](TestUiHost& host) {
         // Not listed as refused: the engine's write succeeded, so the message is not sent again
         // although this host never read it.
         send(client::CalibrationComplete{});
         ASSERT_TRUE(run_until([&] { return host.engine_wrote(); }));
         host.drop_engine();
       },
       {}},
      {"stops reading",  // the engine's write fails with EPIPE
       [this](TestUiHost& host) {
         host.stop_reading();
         send(client::RemoveAllDisplays{});
         // Frames have to run here, since the message is written by a system and the link goes
         // down on that write.
         ASSERT_TRUE(run_until([&] { return link_threads_ended(); }));
       },
       {client::RemoveAllDisplays{}}},
  };
  TestUiHost host(socket_path());
  build(true);
  StdoutFile out;
  // Each round starts with the engine's attempt to connect and ends with its link down, which is
  // what the next round needs.
  for (const auto& how : cases) {
    SCOPED_TRACE(how.name);
    ASSERT_TRUE(run_until([&] { return host.has_waiting_engine(); }));
    ASSERT_TRUE(host.accept_engine());
    const std::size_t attempts = out.count("Attempting to connect");
    how.leave(host);
    ASSERT_TRUE(link_threads_end()) << out.text();
    // Sent twice to show that the equal message waits once; the host reads a single one below.
    send(client::CalibrationStarted{});
    send(client::CalibrationStarted{});
    run_frames(1);
    // One frame after the link went down is too early for a new attempt.
    EXPECT_FALSE(host.has_waiting_engine());
    ASSERT_TRUE(run_until([&] { return host.has_waiting_engine(); }));
    EXPECT_EQ(out.count("Attempting to connect"), attempts + 1) << out.text();
    ASSERT_TRUE(host.accept_engine());
    // What the gone host refused goes ahead of what was sent after it left.
    std::vector<ClientMessage> waited = how.refused;
    waited.push_back(client::CalibrationStarted{});
    for (const ClientMessage& message : waited)
      EXPECT_EQ(host.read_line(), json::to_json(message));
    // The answer to this Ping shows that the new link works in both directions, and that nothing
    // else was queued before it.
    host.send("\"Ping\"\n");
    ASSERT_TRUE(run_until([&] { return !received_.empty(); }));
    received_.clear();
    run_frames(2);
    EXPECT_EQ(host.read_line(), R"("Pong")");
    host.drop_engine();
    ASSERT_TRUE(link_threads_end());
  }
  EXPECT_EQ(exits_, 0u) << "a host that goes does not end the engine";
  // The reset connection of the second case must not be reported as a read failure either.
  EXPECT_EQ(out.count("Failed to read from socket"), 0u) << out.text();
}

TEST_F(UiConnectorTest, AnOverlongOrUnterminatedLineIsDroppedAndTheNextPingAnswered) {
  TestUiHost host(socket_path());
  build(true);
  run_frames(20);
  ASSERT_TRUE(host.accept_engine());
  StdoutFile out;
  const std::string dropped = "Dropped a message over 1048576 bytes\n";
  // 2 << 20 is 2097152 bytes, twice the cap of 1048576.
  const std::string two_mib(2 << 20, 'x');

  // The Ping follows in the same write, so dropping must stop exactly at the newline.
  host.send(two_mib + "\n\"Ping\"\n");
  ASSERT_TRUE(run_until([&] { return received_.size() == 1; })) << out.text().substr(0, 500);
  run_frames(2);
  EXPECT_EQ(host.read_line(), R"("Pong")");
  EXPECT_EQ(out.count(dropped), 1u);

  // A line without its end is dropped once it passes the cap, before its end comes.
  host.send(two_mib);
  // No frames run during this wait, so the drop has to happen on the link's own thread.
  ASSERT_TRUE(eventually([&] { return out.count(dropped) == 2; })) << out.text().substr(0, 500);
  // Continues the line already dropped, now 4 MiB long. It must not be reported again, which is
  // why the count stays at 2 below.
  host.send(two_mib + "\n\"Ping\"\n");
  ASSERT_TRUE(run_until([&] { return received_.size() == 2; }));
  run_frames(2);
  EXPECT_EQ(host.read_line(), R"("Pong")");
  EXPECT_EQ(received_, (std::vector<ServerMessage>{server::Ping{}, server::Ping{}}));
  EXPECT_EQ(out.count(dropped), 2u);
  // The rest of a dropped line must not be parsed as a message of its own.
  EXPECT_EQ(out.count("Got invalid message"), 0u);
}

TEST_F(UiConnectorTest, AnInvalidLineIsEchoedByItsFirst1024BytesAndItsLength) {
  // 121 is the byte 'y'. At 1024 bytes the echo is whole and has no note, at 1025 the note
  // appears, and 1 << 20 is exactly the cap, which still counts as an invalid line and not as an
  // overlong one.
  const struct {
    std::size_t length;
    const char* tail;  // after the echoed values
  } cases[] = {
      {1024, "121]\n"},
      {1025, "121] (the first 1024 of 1025 bytes)\n"},
      {1 << 20, "121] (the first 1024 of 1048576 bytes)\n"},
  };
  TestUiHost host(socket_path());
  build(true);
  run_frames(20);
  ASSERT_TRUE(host.accept_engine());
  for (const auto& line : cases) {
    SCOPED_TRACE(line.length);
    StdoutFile out;
    // The Ping comes after the invalid line, so its arrival shows that the engine has dealt with
    // that line.
    host.send(std::string(line.length, 'y') + "\n\"Ping\"\n");
    ASSERT_TRUE(run_until([&] { return !received_.empty(); }));
    received_.clear();
    const std::string text = out.text();
    // The inner search finds the report and the outer one the start of its byte list, so that an
    // earlier "): [" cannot match.
    const std::size_t echo =
        text.find("): [121, ", text.find("Got invalid message (parse error: "));
    ASSERT_NE(echo, std::string::npos) << text.substr(0, 300);
    const std::size_t end = text.find(']', echo);
    // 1024 values have 1023 commas between them.
    EXPECT_EQ(std::ranges::count(text.substr(echo, end - echo), ','), 1023) << "1024 values";
    // `end` is at the bracket, so three characters back starts the last "121"; the piece runs
    // through the newline. For 1024 bytes that is "121]" and the newline.
    EXPECT_EQ(text.substr(end - 3, text.find('\n', echo) + 1 - (end - 3)), line.tail);
  }
}

TEST_F(UiConnectorTest, ASocketServedByAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to serve the UI socket as another user";
  constexpr uid_t kNobody = 65534;
  // The fixture's folder admits its owner alone, so the other user must own it to create the
  // socket there; root can still reach it.
  ASSERT_EQ(::chown(runtime_.path().c_str(), kNobody, kNobody), 0);
  ForeignUiHost host(socket_path(), kNobody);
  ASSERT_TRUE(host.serving());
  build(true);
  StdoutFile out;
  run_frames(20);
  ASSERT_TRUE(link_threads_end()) << out.text();
  // Gives a Ping that got through the frames it would need to reach received_.
  run_frames(2);
  EXPECT_TRUE(received_.empty()) << "the host's Ping reached the engine";
  EXPECT_EQ(out.count("Failed to connect to socket: the socket is served by user 65534\n"), 1u)
      << out.text();
  EXPECT_EQ(out.count("Successfully connected"), 0u);
}

}  // namespace
}  // namespace orvale::plugins::ui_connector
