#include "plugins/ui_connector/ui_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <expected>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "json/json.h"
#include "line_framing/line_framer.h"
#include "logging/print_line.h"
#include "platform/folders.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace orvale::plugins::ui_connector {
namespace {

using namespace std::chrono_literals;
using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;

constexpr std::size_t kReadSize = 4096;
constexpr auto kIdlePause = 10ms;
constexpr auto kLongestWriteWait = 1s;

std::expected<platform::UniqueFd, std::string> connect_to(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path))
    return std::unexpected(platform::os_error_text(ENAMETOOLONG));
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking from the start: a host whose backlog is full refuses at once instead of
  // holding the thread (and the engine's exit, which joins it).
  platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return std::unexpected(platform::os_error_text(errno));
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    return std::unexpected(platform::os_error_text(errno));
  // Only a UI host of this user is talked to.
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return std::unexpected(platform::os_error_text(errno));
  if (peer.uid != ::geteuid())
    return std::unexpected(fmt::format("the socket is served by user {}", peer.uid));
  return socket;
}

// Passes messages out and lines in over one connected socket.
class Link {
 public:
  Link(platform::UniqueFd socket, std::stop_token stop,
       concurrency::Sender<ServerMessage>& received)
      : socket_(std::move(socket)), stop_(std::move(stop)), received_(received) {}

  // One pass: a queued message is sent, else what arrived is read. False when the link is
  // over.
  bool pass(concurrency::Receiver<ClientMessage>& outgoing) {
    if (auto message = outgoing.try_recv()) {
      write_line(*message);
      return true;
    }
    std::array<char, kReadSize> buffer{};
    const ssize_t count = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
    if (count > 0) {
      framer_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
      take_lines();
      return true;
    }
    if (count < 0 && !is_quiet(errno)) {
      logging::print_line("Failed to read from socket: " + platform::os_error_text(errno));
      (void)received_.send(ipc_messages::server_message::Exit{});
      return false;
    }
    // Nothing waiting, or the UI host closed its end: look again shortly.
    pollfd readable{socket_.get(), POLLIN, 0};
    if (count < 0)
      ::poll(&readable, 1, static_cast<int>(kIdlePause.count()));
    else
      std::this_thread::sleep_for(kIdlePause);
    return true;
  }

 private:
  // No data yet, or a peer that is gone: neither ends the link.
  static bool is_quiet(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == EPIPE ||
           error == ECONNRESET || error == ENOTCONN || error == ESHUTDOWN;
  }

  void take_lines() {
    while (auto frame = framer_.take()) {
      if (!*frame)
        logging::print_line(
            fmt::format("Dropped a message longer than {} bytes", line_framing::kLongestLine));
      else if (!(*frame)->empty())
        take_line(**frame);
    }
  }

  void take_line(const std::string& line) {
    auto message = ipc_messages::parse_server_message(line);
    if (!message) {
      const std::vector<unsigned char> bytes(line.begin(), line.end());
      logging::print_line(fmt::format("Got invalid message (parse error: {}): [{}]",
                                      message.error().text(), fmt::join(bytes, ", ")));
      return;
    }
    logging::print_line("Got message: " + json::debug_text(*message));
    (void)received_.send(std::move(*message));
  }

  void write_line(const ClientMessage& message) {
    std::string line = json::to_json(message);
    line += '\n';
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t count =
          ::send(socket_.get(), line.data() + written, line.size() - written, MSG_NOSIGNAL);
      if (count > 0) {
        written += static_cast<std::size_t>(count);
        continue;
      }
      const int error = count == 0 ? EPIPE : errno;
      if ((error == EAGAIN || error == EWOULDBLOCK) && !stop_.stop_requested()) {
        pollfd writable{socket_.get(), POLLOUT, 0};
        if (::poll(&writable, 1, static_cast<int>(kLongestWriteWait / 1ms)) > 0) continue;
      }
      if (error == EINTR) continue;
      logging::print_line("Failed to write to socket: " + platform::os_error_text(error));
      return;
    }
  }

  platform::UniqueFd socket_;
  std::stop_token stop_;
  concurrency::Sender<ServerMessage>& received_;
  line_framing::LineFramer framer_;
};

}  // namespace

void ui_socket_listener(std::stop_token stop, concurrency::Receiver<ClientMessage> outgoing,
                        concurrency::Sender<ServerMessage> received, std::atomic<bool>& connected) {
  auto name = platform::ui_socket_name();
  if (!name) {
    logging::print_line("Failed to get socket name: " + name.error());
    return;
  }
  auto socket = connect_to(name->string());
  if (!socket) {
    logging::print_line("Failed to connect to socket: " + socket.error());
    return;
  }
  logging::print_line("Successfully connected to UI socket.");
  connected.store(true);
  Link link(std::move(*socket), stop, received);
  while (!stop.stop_requested()) {
    if (!link.pass(outgoing)) {
      logging::print_line("Disconnected from UI socket.");
      return;
    }
  }
}

}  // namespace orvale::plugins::ui_connector
