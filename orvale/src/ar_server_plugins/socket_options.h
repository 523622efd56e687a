#pragma once

// What the pose outputs set on their sockets.

#include <chrono>

namespace orvale::ar_server_plugins {

// How long a blocked send may hold the pose relay.
inline constexpr std::chrono::milliseconds kSendTimeout{100};

// SO_SNDTIMEO; false with errno set when it cannot be set.
bool set_send_timeout(int socket, std::chrono::milliseconds timeout);

// TCP_NODELAY: each small frame leaves at once instead of waiting for the last one's ACK.
bool set_no_delay(int socket);

// TCP_NOTSENT_LOWAT: a send waits (EAGAIN) while more than `bytes` are queued unsent, so that a
// peer that stops reading never has seconds of old poses queued ahead of the fresh ones. Bytes
// sent and not yet acknowledged do not count: a delayed ACK holds up nothing.
bool set_unsent_limit(int socket, int bytes);

}  // namespace orvale::ar_server_plugins
