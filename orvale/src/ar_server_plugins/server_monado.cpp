/*
 * Streams head poses to a Monado driver over one non-blocking TCP connection. There is no timer or
 * thread here: each pose sent also drives connecting, retrying and noticing a lost peer, so
 * nothing advances while no poses come. Failures drop the socket, and a later pose starts again.
 * Poses that find no connection or a full socket are dropped, but a frame once begun is finished
 * first.
 */
#include "ar_server_plugins/server_monado.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "ar_server_plugins/socket_options.h"
#include "logging/log_target.h"
#include "platform/os_error.h"

namespace orvale::ar_server_plugins {
namespace {

spdlog::logger& monado_log() {
  static spdlog::logger& log = logging::log_target("orvale::ar_server_plugins::server_monado");
  return log;
}

// A zero timeout makes this a look and not a wait. A failed poll also gives 0, the same as nothing
// ready.
short poll_events(int socket, short events) {
  pollfd entry{socket, events, 0};
  return poll(&entry, 1, 0) > 0 ? entry.revents : 0;
}

}  // namespace

void MonadoStream::start_connect(Clock::time_point now) {
  // Noted before anything can fail, so failed attempts are held to the retry pause too.
  last_attempt_ = now;
  socket_.reset(::socket(target_.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  // The limit is 4 * 376 = 1504 unsent bytes, so only a few frames can queue up and grow old in
  // the kernel.
  if (socket_ && (!set_no_delay(socket_.get()) ||
                  !set_unsent_limit(socket_.get(), static_cast<int>(4 * kMonadoFrameSize)))) {
    socket_.reset();
  }
  if (!socket_) return;
  // Marks the pending frame as done; the rest of a frame from an earlier connection would put the
  // new stream out of step.
  pending_from_ = kMonadoFrameSize;
  connecting_ = true;
  if (connect(socket_.get(), target_.get(), target_.length) == 0) {
    finish_connect(now);
  } else if (errno != EINPROGRESS) {
    // Nobody listening: silent, tried again later.
    socket_.reset();
    connecting_ = false;
  }
}

void MonadoStream::finish_connect(Clock::time_point now) {
  const short ready = poll_events(socket_.get(), POLLOUT);
  if (ready == 0) {
    // Still in progress: the socket is kept and looked at again with the next pose, until the
    // limit has passed.
    if (now - *last_attempt_ < kMonadoConnectLimit) return;
    socket_.reset();
    connecting_ = false;
    return;
  }
  int error = 0;
  socklen_t length = sizeof error;
  // A socket turns writable when connecting fails as well, so only SO_ERROR tells success from
  // failure.
  if (getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    socket_.reset();
    connecting_ = false;
    return;
  }
  connecting_ = false;
  if (!set_send_timeout(socket_.get(), kSendTimeout)) {
    monado_log().error("Failed to set UDP write timeout: {}", platform::os_error_text(errno));
    socket_.reset();
    return;
  }
  monado_log().info("Monado initialized, target: {}", address_text(target_));
}

// The driver sends nothing: what is readable is its end (or bytes to throw away).
bool MonadoStream::peer_closed() {
  if ((poll_events(socket_.get(), POLLIN) & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
  char discard[256];
  for (;;) {
    const ssize_t got = recv(socket_.get(), discard, sizeof discard, MSG_DONTWAIT);
    if (got > 0) continue;
    if (got == 0) {
      lose("the driver closed the connection");
      return true;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
    if (errno == EINTR) continue;
    lose(platform::os_error_text(errno));
    return true;
  }
}

// Leaves last_attempt_ alone: after a connection that outlived the retry pause, the next pose
// reconnects at once.
void MonadoStream::lose(const std::string& reason) {
  monado_log().warn("Monado connection to {} lost: {}", address_text(target_), reason);
  socket_.reset();
  connecting_ = false;
}

// True when no bytes are left over. False means the socket is full, with the position kept, or the
// connection is lost. If 200 of 376 bytes went out, the next call sends the remaining 176.
bool MonadoStream::write_pending() {
  while (pending_from_ < kMonadoFrameSize) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
    // default end the process.
    const ssize_t sent = ::send(socket_.get(), pending_.data() + pending_from_,
                                kMonadoFrameSize - pending_from_, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      pending_from_ += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    lose(sent == 0 ? "no byte was sent" : platform::os_error_text(errno));
    return false;
  }
  return true;
}

void MonadoStream::send(const MonadoFrame& frame, Clock::time_point now) {
  if (!socket_) {
    if (last_attempt_ && now - *last_attempt_ < kMonadoRetryPause) return;
    start_connect(now);
  } else if (connecting_) {
    finish_connect(now);
  }
  if (!connected() || peer_closed()) return;
  // The rest of a frame begun earlier goes first; a frame that cannot begin now is dropped.
  if (!write_pending() || !socket_) return;
  // Copied into the member because a partly sent frame must outlive this call.
  pending_ = frame;
  pending_from_ = 0;
  write_pending();
}

void MonadoOutput::send(const common_kvo::fusion_event::UpdateImu& pose) {
  stream_.send(monado_frame(pose.orientation, pose.position), MonadoStream::Clock::now());
}

void ServerMonado::build(engine::App& app) const {
  const std::optional<HostAddress> target = target_or_end_start(app, network_config);
  if (!target) return;
  // Needs the PoseRelay resource in the world already, so the plugin that inserts it has to be
  // built first.
  app.world().resource_mut<PoseRelay>().add_output(std::make_unique<MonadoOutput>(*target));
}

}  // namespace orvale::ar_server_plugins
