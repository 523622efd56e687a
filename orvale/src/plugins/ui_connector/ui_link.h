#pragma once

// The engine's end of the link to the UI host: one thread per connection attempt that owns the
// socket, and the lists and queue through which the engine's systems meet it without waiting.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"

namespace orvale::plugins::ui_connector {

// Shared by the engine and every link thread for the whole run.
struct LinkLists {
  std::mutex received_mutex;
  std::vector<ipc_messages::ServerMessage> received;  // parsed, not yet in the engine's queue
  std::mutex pending_mutex;
  std::vector<ipc_messages::ClientMessage> pending;  // made while the link was down

  // With `pending_mutex` held: keeps `message` unless an equal one waits already; true when
  // kept.
  bool keep_pending(const ipc_messages::ClientMessage& message);
};

// Messages from the engine to one link thread; a hand-off fails once that thread has ended.
class OutgoingQueue {
 public:
  bool send(ipc_messages::ClientMessage message);
  std::optional<ipc_messages::ClientMessage> try_take();
  // The thread's end: later hand-offs fail; gives back what was queued and not taken.
  std::deque<ipc_messages::ClientMessage> close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::deque<ipc_messages::ClientMessage> messages_;
  bool closed_ = false;
};

// The body of a link thread: connects to the UI socket, sends `pending` first, then passes
// queued messages out and received lines in until the host goes, a read fails or `stop` is
// requested. Then it closes `outgoing`, which marks the link down, and puts what was handed to
// it and not written back into `pending`.
void ui_socket_listener(std::stop_token stop, std::shared_ptr<OutgoingQueue> outgoing,
                        std::shared_ptr<LinkLists> lists);

}  // namespace orvale::plugins::ui_connector
