#include "ar_server_plugins/websocket_server.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "ar_server_plugins/socket_options.h"
#include "concurrency/ring.h"
#include "logging/log_target.h"
#include "platform/os_error.h"

namespace orvale::ar_server_plugins {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr std::chrono::milliseconds kAcceptRetryPause{100};

spdlog::logger& websocket_log() {
  static spdlog::logger& log =
      logging::log_target("orvale::ar_server_plugins::server_websocket_handler");
  return log;
}

std::string endpoint_text(const tcp::endpoint& endpoint) {
  return address_text(endpoint.data(), static_cast<socklen_t>(endpoint.size()));
}

tcp::endpoint endpoint_of(const HostAddress& address) {
  tcp::endpoint endpoint;
  std::memcpy(endpoint.data(), address.get(), address.length);
  endpoint.resize(address.length);
  return endpoint;
}

bool is_bad_frame(const beast::error_code& error) {
  return error.category() == beast::error_code(websocket::error::closed).category() &&
         error != websocket::error::closed;
}

}  // namespace

// The clients' sockets. After a close frame, sent or answered, the connection ends at once:
// the stream's own ending waits, without a limit, for the peer to end it.
struct ClientSocket : tcp::socket {
  using tcp::socket::socket;
  explicit ClientSocket(tcp::socket&& socket) : tcp::socket(std::move(socket)) {}
};

void teardown(beast::role_type, ClientSocket& socket, beast::error_code& error) {
  socket.shutdown(tcp::socket::shutdown_both, error);
  socket.close(error);
}

template <class Handler>
void async_teardown(beast::role_type, ClientSocket& socket, Handler&& handler) {
  beast::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
  asio::post(socket.get_executor(), [handler = std::forward<Handler>(handler)]() mutable {
    std::move(handler)(beast::error_code{});
  });
}

class WebSocketClient;

// One broadcaster thread's share of the clients, on its own context, woken through `wake_fd`
// when a pose is queued for it: one hop from the pose relay to the clients' sockets.
struct Broadcaster {
  explicit Broadcaster(concurrency::Receiver<WebSocketPose> queued)
      : wake_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), poses(std::move(queued)) {
    if (wake_fd >= 0) wake.assign(wake_fd);
  }

  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  int wake_fd;
  asio::posix::stream_descriptor wake{io};  // owns wake_fd
  concurrency::Receiver<WebSocketPose> poses;
  std::map<std::uint64_t, std::shared_ptr<WebSocketClient>> clients;
  // Shaking hands or registered: a broadcaster without any is not woken.
  std::atomic<std::size_t> connections{0};

  // Any thread: the broadcaster takes what is queued.
  void notify() const;
  void await_poses();
};

// The accepting side runs on `accept_io` ("ws-accept") and hands each connection to the
// broadcasters in turn.
struct WebSocketServer::Connections {
  explicit Connections(WebSocketLimits time_limits) : limits(time_limits) {}

  WebSocketLimits limits;
  // Before the accepting side: a pending accept holds a socket of a broadcaster's context.
  std::vector<std::unique_ptr<Broadcaster>> broadcasters;
  asio::io_context accept_io{1};
  asio::executor_work_guard<asio::io_context::executor_type> accept_work{accept_io.get_executor()};
  tcp::acceptor acceptor{accept_io};
  asio::steady_timer accept_pause{accept_io};
  std::size_t next_broadcaster = 0;  // the accept thread's
  std::atomic<std::uint64_t> next_number{0};

  void listen(const HostAddress& address);
  void accept();
};

class WebSocketClient : public std::enable_shared_from_this<WebSocketClient> {
 public:
  WebSocketClient(WebSocketServer::Connections& connections, Broadcaster& broadcaster,
                  tcp::socket socket)
      : connections_(connections),
        broadcaster_(broadcaster),
        ws_(ClientSocket(std::move(socket))),
        deadline_(broadcaster.io) {}

  void start() {
    beast::error_code error;
    const tcp::endpoint peer = ws_.next_layer().remote_endpoint(error);
    peer_ = error ? "an unknown address" : endpoint_text(peer);
    // Each pose is one small frame: sent at once, not held back for the last one's ACK.
    ws_.next_layer().set_option(tcp::no_delay(true), error);
    set_unsent_limit(ws_.next_layer().native_handle(), kWebSocketUnsentLimit);
    ws_.binary(true);
    ws_.read_message_max(kWebSocketLargestMessage);
    arm_deadline(connections_.limits.handshake);
    ws_.async_accept(
        [self = shared_from_this()](beast::error_code error) { self->handshake_done(error); });
  }

  void push(const WebSocketPose& pose) {
    if (ended_) return;
    if (!writing_) {
      write(pose);
      return;
    }
    if (waiting_.full()) (void)waiting_.pop_front();
    (void)waiting_.push_back(pose);
  }

 private:
  void handshake_done(beast::error_code error) {
    disarm_deadline();
    if (timed_out_) {
      // Port scanners and half-open peers: one each, not worth an error.
      websocket_log().debug("WebSocket handshake timed out: nothing within {} ms",
                            connections_.limits.handshake.count());
      hang_up();
      return;
    }
    if (error) {
      websocket_log().error("WebSocket handshake failed: {}", error.message());
      hang_up();
      return;
    }
    number_ = connections_.next_number++;
    websocket_log().info("WebSocket client {} connected from {}", *number_, peer_);
    broadcaster_.clients[*number_] = shared_from_this();
    read();
  }

  // What a client sends is thrown away; reading answers pings and sees a close at once.
  void read() {
    ws_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) {
        if (is_bad_frame(error) && !self->ended_)
          websocket_log().warn("WebSocket client {}: bad frame: {}", *self->number_,
                               error.message());
        self->end();
        return;
      }
      self->incoming_.clear();
      self->read();
    });
  }

  void write(const WebSocketPose& pose) {
    in_flight_ = pose;
    writing_ = true;
    arm_deadline(connections_.limits.write);
    ws_.async_write(asio::buffer(in_flight_),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      self->writing_ = false;
                      self->disarm_deadline();
                      if (error || self->ended_) {
                        self->end();
                        return;
                      }
                      if (self->waiting_.empty()) return;
                      self->write(self->waiting_.pop_front());
                    });
  }

  // A handshake or a write that takes too long fails what is pending, whose handler closes.
  void arm_deadline(std::chrono::milliseconds limit) {
    deadline_.expires_after(limit);
    deadline_.async_wait(
        [self = shared_from_this(), armed = ++deadline_generation_](beast::error_code error) {
          if (error || armed != self->deadline_generation_) return;
          self->timed_out_ = true;
          // What is still queued for a client stuck that long is stale: dropped at the close,
          // not kept for a peer that may never read it.
          if (self->writing_) self->drop_queued_on_close();
          beast::error_code ignored;
          self->ws_.next_layer().cancel(ignored);
        });
  }
  void disarm_deadline() {
    ++deadline_generation_;
    deadline_.cancel();
  }

  void drop_queued_on_close() {
    beast::error_code ignored;
    ws_.next_layer().set_option(asio::socket_base::linger(true, 0), ignored);
  }

  void close_socket() {
    beast::error_code ignored;
    ws_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    ws_.next_layer().close(ignored);
  }
  // Once per connection.
  void hang_up() {
    close_socket();
    --broadcaster_.connections;
  }

  // Once per client.
  void end() {
    if (ended_) return;
    ended_ = true;
    disarm_deadline();
    hang_up();
    waiting_.clear();
    broadcaster_.clients.erase(*number_);
    websocket_log().info("WebSocket client {} disconnected", *number_);
  }

  WebSocketServer::Connections& connections_;
  Broadcaster& broadcaster_;
  websocket::stream<ClientSocket> ws_;
  asio::steady_timer deadline_;
  std::uint64_t deadline_generation_ = 0;
  bool timed_out_ = false;
  std::string peer_;
  std::optional<std::uint64_t> number_;  // from the end of the handshake
  beast::flat_buffer incoming_;
  WebSocketPose in_flight_{};
  concurrency::Ring<WebSocketPose> waiting_{kWebSocketClientQueue};  // no allocation once grown
  bool writing_ = false;
  bool ended_ = false;
};

void WebSocketServer::Connections::listen(const HostAddress& address) {
  const tcp::endpoint endpoint = endpoint_of(address);
  beast::error_code error;
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    websocket_log().error("Failed to bind WebSocket server to {}: {}", address_text(address),
                          error.message());
    acceptor.close(error);
    return;
  }
  websocket_log().info("WebSocket server listening on {}", address_text(address));
  accept();
}

// The new socket belongs to the next broadcaster's context, which runs the handshake.
void WebSocketServer::Connections::accept() {
  Broadcaster& broadcaster = *broadcasters[next_broadcaster];
  acceptor.async_accept(
      broadcaster.io, [this, &broadcaster](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (error) {
          // Out of descriptors, say: a pause, so that the loop does not spin.
          websocket_log().error("Failed to accept TCP connection: {}", error.message());
          accept_pause.expires_after(kAcceptRetryPause);
          accept_pause.async_wait([this](beast::error_code paused) {
            if (!paused) accept();
          });
          return;
        }
        next_broadcaster = (next_broadcaster + 1) % broadcasters.size();
        ++broadcaster.connections;
        asio::post(broadcaster.io, [this, &broadcaster, socket = std::move(socket)]() mutable {
          std::make_shared<WebSocketClient>(*this, broadcaster, std::move(socket))->start();
        });
        accept();
      });
}

void Broadcaster::notify() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_fd, &one, sizeof one);
}

void Broadcaster::await_poses() {
  wake.async_wait(asio::posix::descriptor_base::wait_read, [this](beast::error_code error) {
    if (error) return;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(wake_fd, &count, sizeof count);
    while (auto pose = poses.try_recv()) {
      // A client whose write fails leaves the map in a later handler, never inside push.
      for (auto& [number, client] : clients)
        client->push(*pose);
    }
    await_poses();
  });
}

WebSocketServer::WebSocketServer(const HostAddress& address, WebSocketLimits limits) {
  connections_ = std::make_shared<Connections>(limits);
  for (std::size_t i = 0; i < kWebSocketBroadcasters; ++i) {
    auto [sender, receiver] = concurrency::make_channel<WebSocketPose>(kWebSocketQueue);
    auto broadcaster = std::make_unique<Broadcaster>(std::move(receiver));
    if (broadcaster->wake_fd < 0) {
      websocket_log().error("Failed to start the WebSocket broadcaster: {}",
                            platform::os_error_text(errno));
      poses_.clear();
      connections_->broadcasters.clear();
      return;
    }
    broadcaster->await_poses();
    poses_.push_back(std::move(sender));
    connections_->broadcasters.push_back(std::move(broadcaster));
  }
  connections_->listen(address);
  accept_thread_.emplace(
      "ws-accept", [connections = connections_](std::stop_token) { connections->accept_io.run(); },
      concurrency::WorkerOptions{
          .wake = [connections = connections_] { connections->accept_io.stop(); }});
  for (std::size_t i = 0; i < kWebSocketBroadcasters; ++i) {
    Broadcaster* broadcaster = connections_->broadcasters[i].get();
    broadcasters_.emplace_back(
        "ws-broadcast-" + std::to_string(i),
        [connections = connections_, broadcaster](std::stop_token) { broadcaster->io.run(); },
        concurrency::WorkerOptions{
            .wake = [connections = connections_, broadcaster] { broadcaster->io.stop(); }});
  }
}

WebSocketServer::WebSocketServer(WebSocketServer&&) noexcept = default;
WebSocketServer& WebSocketServer::operator=(WebSocketServer&& other) noexcept {
  stop();
  connections_ = std::move(other.connections_);
  poses_ = std::move(other.poses_);
  accept_thread_ = std::move(other.accept_thread_);
  broadcasters_ = std::move(other.broadcasters_);
  return *this;
}

WebSocketServer::~WebSocketServer() {
  stop();
}

// Each thread ends when its context stops; poses still queued are dropped.
void WebSocketServer::stop() {
  poses_.clear();
  if (accept_thread_) accept_thread_->stop();
  for (concurrency::Worker& broadcaster : broadcasters_)
    broadcaster.stop();
  accept_thread_.reset();
  broadcasters_.clear();
}

bool WebSocketServer::offer(const WebSocketPose& pose) {
  if (poses_.empty()) return false;
  bool taken = true;
  for (std::size_t i = 0; i < poses_.size(); ++i) {
    const Broadcaster& broadcaster = *connections_->broadcasters[i];
    if (broadcaster.connections.load() == 0) continue;
    if (poses_[i].try_send(pose)) {
      broadcaster.notify();
    } else {
      taken = false;
    }
  }
  return taken;
}

}  // namespace orvale::ar_server_plugins
