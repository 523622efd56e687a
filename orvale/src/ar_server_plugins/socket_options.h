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

}  // namespace orvale::ar_server_plugins
