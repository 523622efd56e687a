/*
 * Serves one engine at a time over a Unix socket and passes its messages on to the UI's ports.
 * start() prepares the socket and launches a thread in run(), which polls a wake event, the
 * listening socket and the current client. Bytes from the client go through its line reader to
 * publish(), while send() writes on the caller's thread. mutex_ guards the client and the ports
 * between these threads; the client is replaced on the server thread alone. stop() wakes that
 * thread, joins it and only then closes the descriptors the thread polls.
 */
#include "brisel/socket_service.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "brisel/reply.h"
#include "engine_forms/json_forms.h"
#include "platform/folders.h"
#include "platform/os_error.h"

namespace brisel {
namespace {

namespace client_message = tarn::native::client_message;
using tarn::native::ClientMessage;

sockaddr_un address_of(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most one byte less than the field is copied, so the zeroed last byte still ends the string.
  // A longer path would be cut silently, which is why start() checks the length before it calls
  // anything that comes here.
  std::memcpy(address.sun_path, path.c_str(),
              std::min(path.native().size(), sizeof(address.sun_path) - 1));
  return address;
}

// Removes a socket file nobody serves any more; refuses one that is served or is no socket.
Outcome<void> clear_stale_socket(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link counts as no socket and is refused below. If
  // nothing can be examined there is nothing to clear, and bind() reports what is wrong.
  if (lstat(path.c_str(), &info) != 0) return {};
  if (!S_ISSOCK(info.st_mode)) {
    return std::unexpected(fmt::format("{} exists and is no socket", path.string()));
  }
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return std::unexpected("cannot create a socket: " + platform::os_error_text(errno));
  const sockaddr_un address = address_of(path);
  // A socket file outlives its server, so its existence proves nothing; only an accepted
  // connection shows that someone listens.
  const bool served =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(probe);
  if (served) {
    return std::unexpected(fmt::format("another program serves {} already", path.string()));
  }
  // ENOENT means the file vanished since lstat, which is the wanted result.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(fmt::format("cannot remove the stale socket {}: {}", path.string(),
                                       platform::os_error_text(errno)));
  }
  return {};
}

std::optional<uid_t> peer_uid(int fd) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
  return credentials.uid;
}

}  // namespace

UiSocketServer::~UiSocketServer() {
  withdraw();
  stop();
}

Outcome<void> UiSocketServer::start(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  // A thread not yet joined counts as started: a second call succeeds and its path is not used.
  if (thread_.joinable()) return {};
  if (path.native().size() >= sizeof(sockaddr_un::sun_path)) {
    return std::unexpected(fmt::format("the socket path {} is too long", path.string()));
  }
  if (auto folder = platform::check_socket_folder(path.parent_path()); !folder) return folder;
  if (auto cleared = clear_stale_socket(path); !cleared) return cleared;

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::unexpected("cannot create a socket: " + platform::os_error_text(errno));
  const sockaddr_un address = address_of(path);
  // bind() creates the file, mode 0600 limits it to its owner, and clients can connect only once
  // listen() has succeeded.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, 4) != 0) {
    // errno is kept first because close() and unlink() may overwrite it.
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    return std::unexpected(
        fmt::format("cannot serve {}: {}", path.string(), platform::os_error_text(error)));
  }
  // run() polls without a timeout, so stop() needs a descriptor of its own to wake it.
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    return std::unexpected("cannot create an event: " + platform::os_error_text(error));
  }
  // These are set before the thread exists because run() reads both descriptors without the lock.
  listen_fd_ = fd;
  wake_fd_ = wake;
  path_ = path;
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "brisel-ui-link");
    run();
  });
  log().info("UI link: serving {}", path.string());
  return {};
}

void UiSocketServer::add_listener(std::int64_t port) {
  std::lock_guard lock(mutex_);
  ports_.push_back(port);
}

// Holds mutex_ for the whole line, so lines of several callers cannot mix and the descriptor
// cannot be closed midway. Meanwhile the server thread waits wherever it needs the lock. Success
// means that the kernel took the bytes, not that the engine read them.
Outcome<void> UiSocketServer::send(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (client_.fd < 0) return std::unexpected("no engine is connected to the UI socket");
  // One deadline covers the whole line, however many partial writes it takes.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
  std::size_t sent = 0;
  while (sent < line.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
    // would end the process.
    const ssize_t written =
        ::send(client_.fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (written >= 0) {
      sent += static_cast<std::size_t>(written);
      continue;
    }
    if (errno == EINTR) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{client_.fd, POLLOUT, 0};
    // Waits only for the rest of the deadline. A hangup also makes poll return, and the next
    // ::send then reports the real error.
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && left.count() > 0 &&
        poll(&ready, 1, static_cast<int>(left.count())) > 0) {
      continue;
    }
    const std::string why =
        errno == EAGAIN || errno == EWOULDBLOCK
            ? fmt::format("the engine took no message for {} ms", kSendTimeoutMs)
            : platform::os_error_text(errno);
    // A line cut short spoils the stream: the reader ends the connection.
    shutdown(client_.fd, SHUT_RDWR);
    // After the shutdown the descriptor is still open: the server thread sees the end of the
    // stream and closes it in close_client(), which also tells the UI.
    return std::unexpected("cannot send to the engine: " + why);
  }
  return {};
}

void UiSocketServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    if (write(wake_fd_, &one, sizeof(one)) < 0) log().warn("UI link: cannot wake the server");
  }
  // Joined without the lock, since run() takes mutex_ in close_client() and publish() on its way
  // out.
  thread_.join();
  std::lock_guard lock(mutex_);
  close(listen_fd_);
  close(wake_fd_);
  listen_fd_ = wake_fd_ = -1;
  if (path_) unlink(path_->c_str());
  path_.reset();
}

void UiSocketServer::run() {
  for (;;) {
    std::array<pollfd, 3> fds{pollfd{wake_fd_, POLLIN, 0}, pollfd{listen_fd_, POLLIN, 0},
                              pollfd{-1, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      // Without a client this is -1, an entry that poll ignores.
      fds[2].fd = client_.fd;
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      log().error("UI link: the server stops: {}", platform::os_error_text(errno));
      break;
    }
    if (fds[0].revents != 0) break;
    // The client comes before the listener: these revents belong to the old connection, and
    // accept_client() may put another in its place.
    if (fds[2].revents != 0 && !read_client()) close_client();
    if (fds[1].revents != 0) accept_client();
  }
  close_client();
}

void UiSocketServer::accept_client() {
  // The listener does not block, so a connection that is gone again since poll gives an error here
  // and not a hang.
  const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      log().warn("UI link: accept failed: {}", platform::os_error_text(errno));
    }
    return;
  }
  const auto uid = peer_uid(fd);
  if (!uid || *uid != geteuid()) {
    log().warn("UI link: refused a client of user {}", uid ? std::to_string(*uid) : "unknown");
    close(fd);
    return;
  }
  // A newcomer replaces the present client only after the user check, and listeners get
  // Disconnected before Connected.
  close_client();
  {
    std::lock_guard lock(mutex_);
    client_ = Connection{.fd = fd};
  }
  publish(client_message::Connected{});
}

bool UiSocketServer::read_client() {
  std::array<char, 65536> chunk;
  const ssize_t count = recv(client_.fd, chunk.data(), chunk.size(), 0);
  // Zero bytes mean that the peer ended the stream; false makes run() close the connection.
  if (count == 0) return false;
  if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  client_.lines.feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
  // The outer value is empty when no whole line is left; the inner one holds either a message or
  // the reason the line was bad.
  while (auto message = client_.lines.take()) {
    if (*message) {
      publish(**message);
    } else {
      // An error item would end the UI's stream; a bad line is only logged.
      log().warn("UI link: dropped a line from the engine: {}", message->error());
    }
  }
  return true;
}

void UiSocketServer::close_client() {
  {
    std::lock_guard lock(mutex_);
    // Without a client nothing is published, so a second close sends no second Disconnected.
    if (client_.fd < 0) return;
    close(client_.fd);
    // A new Connection also discards the half line the old client may have left.
    client_ = Connection{};
  }
  publish(client_message::Disconnected{});
}

void UiSocketServer::publish(const ClientMessage& message) {
  std::lock_guard lock(mutex_);
  // A port that no longer takes messages is forgotten here.
  std::erase_if(ports_,
                [&](std::int64_t port) { return !post_item<ClientMessage>(port, message); });
}

Outcome<void> SocketService::start_server() {
  auto path = platform::ui_socket_name();
  if (!path) return std::unexpected(path.error());
  return server_.start(*path);
}

Outcome<void> SocketService::send_event(const tarn::native::ServerMessage& message) {
  std::string line = engine_forms::server_message_line(message);
  // The newline ends the message for the reader and must travel in the same send() as the text.
  line += '\n';
  return server_.send(line);
}

}  // namespace brisel
