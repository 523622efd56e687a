#pragma once

// The engine's end of the link to the UI host: one thread per connection attempt that owns the
// socket, and meets the engine's systems through two channels, neither side ever waiting.

#include <atomic>
#include <stop_token>

#include "concurrency/channel.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"

namespace orvale::plugins::ui_connector {

// The body of a link thread: connects to the UI socket, sets `connected`, then passes the
// engine's messages out (those it queued before the connection first) and received lines in
// until the connection fails for good or `stop` is requested. Its end closes `outgoing`, so the
// engine's later hand-offs fail.
void ui_socket_listener(std::stop_token stop,
                        concurrency::Receiver<ipc_messages::ClientMessage> outgoing,
                        concurrency::Sender<ipc_messages::ServerMessage> received,
                        std::atomic<bool>& connected);

}  // namespace orvale::plugins::ui_connector
