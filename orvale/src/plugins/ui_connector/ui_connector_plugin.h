#pragma once

// The link to the UI host: with --connect-ui the engine connects to the UI socket every 2 s while
// the link is down; received messages enter the ServerMessage queue, and every ClientMessage the
// engine writes is sent, or kept (once per distinct message) until a link exists.

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "concurrency/channel.h"
#include "concurrency/worker.h"
#include "engine/engine.h"
#include "ipc_messages/client_message.h"
#include "ipc_messages/server_message.h"
#include "orvale/orvale_args.h"
#include "plugins/ui_connector/ui_link.h"

namespace orvale::plugins::ui_connector {

// A started link thread; `connected` is set once it reached the UI host, `ended` as its body
// returns.
struct LinkThread {
  std::shared_ptr<std::atomic<bool>> connected;
  std::shared_ptr<std::atomic<bool>> ended;
  concurrency::Worker worker;
};

struct LocalSocket {
  // Handed to each link thread: what it receives reaches the ServerMessage queue.
  concurrency::Sender<ipc_messages::ServerMessage> received;
  std::optional<concurrency::Sender<ipc_messages::ClientMessage>> outgoing;  // none: link down
  // Made while the link was down, each distinct message once; handed to the next link thread
  // first, and kept until one connects.
  std::vector<ipc_messages::ClientMessage> pending;
  // The link threads not yet joined: an ended one is joined at the next attempt, the others are
  // stopped and joined when the resource goes.
  std::vector<LinkThread> threads;
};

struct ConnectionTimer {
  engine::Timer timer{std::chrono::seconds(2), engine::TimerMode::repeating};
};

struct UiConnectorPlugin {
  void build(engine::App& app) const;
};

// Starts one connection attempt on a new link thread; the link counts as up from now on.
void connect_ui_socket(LocalSocket& socket);

bool is_started_from_server(engine::Res<OrvaleArgs> args);
bool socket_is_disconnected(engine::Res<LocalSocket> socket);

void try_connect_system(engine::ResMut<LocalSocket> socket, engine::ResMut<ConnectionTimer> timer,
                        engine::Res<engine::Time> time);
void write_stream(engine::ResMut<LocalSocket> socket,
                  engine::MessageReader<ipc_messages::ClientMessage> messages);
// Answers Ping with Pong and ends the engine on Exit; the other requests reach the engine's
// features as those are built.
void handle_events(engine::MessageReader<ipc_messages::ServerMessage> messages,
                   engine::MessageWriter<ipc_messages::ClientMessage> replies,
                   engine::MessageWriter<engine::AppExit> exits);

}  // namespace orvale::plugins::ui_connector
