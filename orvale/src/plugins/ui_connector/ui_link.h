#pragma once

// The engine's end of the link to the UI host: one thread per connection attempt that owns the
// socket and meets the engine's systems through two channels, neither side waiting, and the
// list of what waits for a link.

#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "concurrency/channel.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"

namespace orvale::plugins::ui_connector {

// What waits for a link, shared by the engine and every link thread for the whole run.
struct LinkLists {
  std::mutex pending_mutex;
  std::vector<ipc_messages::ClientMessage> pending;  // made while the link was down

  // With `pending_mutex` held: keeps `message` unless an equal one waits already; true when
  // kept.
  bool keep_pending(const ipc_messages::ClientMessage& message);
};

// The body of a link thread: connects to the UI socket, sends `pending` first, then passes the
// engine's messages out (from `outgoing`) and received lines in (to `received`) until the host
// goes, a read fails or `stop` is requested. Then it closes `outgoing`, which marks the link
// down, and puts what was handed to it and not written back into `pending`.
void ui_socket_listener(std::stop_token stop,
                        concurrency::Receiver<ipc_messages::ClientMessage> outgoing,
                        concurrency::Sender<ipc_messages::ServerMessage> received,
                        std::shared_ptr<LinkLists> lists);

}  // namespace orvale::plugins::ui_connector
