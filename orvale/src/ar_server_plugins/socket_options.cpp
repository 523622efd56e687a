/*
 * Thin setsockopt wrappers that return false on failure and leave errno for the caller to read.
 */
#include "ar_server_plugins/socket_options.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace orvale::ar_server_plugins {

bool set_send_timeout(int socket, std::chrono::milliseconds timeout) {
  // Split because tv_usec must stay below one million: 1500 ms becomes 1 s and 500000 us. A zero
  // timeout means a send may block forever.
  const timeval value{.tv_sec = static_cast<time_t>(timeout.count() / 1000),
                      .tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
  return setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) == 0;
}

bool set_no_delay(int socket) {
  const int on = 1;
  return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

bool set_unsent_limit(int socket, int bytes) {
  return setsockopt(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof bytes) == 0;
}

}  // namespace orvale::ar_server_plugins
