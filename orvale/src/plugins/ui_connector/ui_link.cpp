#include "plugins/ui_connector/ui_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
constexpr std::size_t kLongestEcho = 1024;  // bytes of an invalid line shown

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

// Why a pass over the link asks for its end.
enum class LinkEnd { host_gone, read_failed };

// A line's bytes as decimal values: at most the first ones, with the total when cut.
std::string echo_of(std::string_view line) {
  const std::string_view shown = line.substr(0, kLongestEcho);
  const std::vector<unsigned char> bytes(shown.begin(), shown.end());
  std::string text = fmt::format("[{}]", fmt::join(bytes, ", "));
  if (shown.size() < line.size())
    text += fmt::format(" (the first {} of {} bytes)", shown.size(), line.size());
  return text;
}

// The host closed its end or reset the connection.
bool is_host_gone(int error) {
  return error == EPIPE || error == ECONNRESET || error == ENOTCONN || error == ESHUTDOWN;
}

// Passes messages out and lines in over one connected socket.
class Link {
 public:
  Link(platform::UniqueFd socket, std::stop_token stop, LinkLists& lists,
       concurrency::Sender<ServerMessage>& received)
      : socket_(std::move(socket)), stop_(std::move(stop)), lists_(lists), received_(received) {}

  // False when the host went before all was written; what was not stays in `pending`.
  bool send_pending() {
    std::lock_guard lock(lists_.pending_mutex);
    std::vector<ClientMessage>& pending = lists_.pending;
    auto written = pending.begin();
    while (written != pending.end() && write_line(*written))
      ++written;
    const bool all = written == pending.end();
    pending.erase(pending.begin(), written);
    if (!all) take_what_is_left();
    return all;
  }

  // One pass: a queued message is sent, else what arrived is read.
  std::optional<LinkEnd> pass(concurrency::Receiver<ClientMessage>& outgoing) {
    if (auto message = outgoing.try_recv()) {
      if (write_line(*message)) return std::nullopt;
      unsent_ = std::move(*message);
      take_what_is_left();
      return LinkEnd::host_gone;
    }
    std::array<char, kReadSize> buffer{};
    const ssize_t count = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
    if (count > 0) {
      framer_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
      take_lines();
      return std::nullopt;
    }
    if (count == 0 || is_host_gone(errno)) return LinkEnd::host_gone;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      logging::print_line("Failed to read from socket: " + platform::os_error_text(errno));
      (void)received_.send(ipc_messages::server_message::Exit{});
      return LinkEnd::read_failed;
    }
    // Nothing waiting: look again when something comes, or shortly.
    pollfd readable{socket_.get(), POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(kIdlePause.count()));
    return std::nullopt;
  }

  // The message whose write found the host gone.
  std::optional<ClientMessage> take_unsent() { return std::exchange(unsent_, std::nullopt); }

 private:
  // A host that wrote its last lines and closed: they are still read after a write found it gone.
  void take_what_is_left() {
    std::array<char, kReadSize> buffer{};
    for (ssize_t count; !stop_.stop_requested() &&
                        (count = ::recv(socket_.get(), buffer.data(), buffer.size(), 0)) > 0;) {
      framer_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
      take_lines();
    }
  }

  void take_lines() {
    while (auto frame = framer_.take()) {
      if (!*frame)
        logging::print_line(
            fmt::format("Dropped a message over {} bytes", line_framing::kLongestLine));
      else if (!(*frame)->empty())
        take_line(**frame);
    }
  }

  void take_line(const std::string& line) {
    auto message = ipc_messages::parse_server_message(line);
    if (!message) {
      logging::print_line(fmt::format("Got invalid message (parse error: {}): {}",
                                      message.error().text(), echo_of(line)));
      return;
    }
    logging::print_line("Got message: " + json::debug_text(*message));
    (void)received_.send(std::move(*message));
  }

  // False only when the host is gone; a line that fails otherwise is dropped.
  bool write_line(const ClientMessage& message) {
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
      return !is_host_gone(error);
    }
    return true;
  }

  platform::UniqueFd socket_;
  std::stop_token stop_;
  LinkLists& lists_;
  concurrency::Sender<ServerMessage>& received_;
  line_framing::LineFramer framer_;
  std::optional<ClientMessage> unsent_;
};

// Runs one connection attempt to its end; gives back the message whose write found the host
// gone.
std::optional<ClientMessage> run_link(std::stop_token stop,
                                      concurrency::Receiver<ClientMessage>& outgoing,
                                      concurrency::Sender<ServerMessage>& received,
                                      LinkLists& lists) {
  auto name = platform::ui_socket_name();
  if (!name) {
    logging::print_line("Failed to get socket name: " + name.error());
    return std::nullopt;
  }
  auto socket = connect_to(name->string());
  if (!socket) {
    logging::print_line("Failed to connect to socket: " + socket.error());
    return std::nullopt;
  }
  logging::print_line("Successfully connected to UI socket.");
  Link link(std::move(*socket), stop, lists, received);
  if (!link.send_pending()) {
    logging::print_line("Disconnected from UI socket.");
    return std::nullopt;
  }
  while (!stop.stop_requested()) {
    if (link.pass(outgoing)) {
      logging::print_line("Disconnected from UI socket.");
      return link.take_unsent();
    }
  }
  return std::nullopt;
}

}  // namespace

bool LinkLists::keep_pending(const ClientMessage& message) {
  if (std::ranges::find(pending, message) != pending.end()) return false;
  pending.push_back(message);
  return true;
}

void ui_socket_listener(std::stop_token stop, concurrency::Receiver<ClientMessage> outgoing,
                        concurrency::Sender<ServerMessage> received,
                        std::shared_ptr<LinkLists> lists) {
  const std::optional<ClientMessage> unsent = run_link(std::move(stop), outgoing, received, *lists);
  // Held across the close: a hand-off refused by it is kept after what the channel gives back.
  std::lock_guard lock(lists->pending_mutex);
  if (unsent) lists->keep_pending(*unsent);
  for (const ClientMessage& message : outgoing.close())
    lists->keep_pending(message);
}

}  // namespace orvale::plugins::ui_connector
