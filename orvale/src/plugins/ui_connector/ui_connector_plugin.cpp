#include "plugins/ui_connector/ui_connector_plugin.h"

#include <chrono>

#include "logging/print_line.h"

namespace orvale::plugins::ui_connector {
namespace {

using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;

// No link thread was started, or the last one has ended.
bool link_is_down(const LocalSocket& socket) {
  return !socket.outgoing || socket.outgoing->is_disconnected();
}

}  // namespace

void UiConnectorPlugin::build(engine::App& app) const {
  auto [received, receiver] = concurrency::make_unbounded_channel<ServerMessage>();
  // The two queues come from the resource register.
  app.insert_resource(LocalSocket{.received = std::move(received)})
      .insert_resource(ConnectionTimer{});
  engine::add_channel_messages(app, engine::Update, std::move(receiver));
  app.add_systems(
         engine::Update,
         engine::fn<try_connect_system>.run_if(engine::fn<is_started_from_server>).run_if(engine::fn<socket_is_disconnected>))
      .add_systems(engine::Update,
                   engine::group(engine::fn<write_stream>, engine::fn<handle_events>));
}

void connect_ui_socket(LocalSocket& socket) {
  using namespace std::chrono_literals;
  logging::print_line("Attempting to connect to UI socket...");
  std::erase_if(socket.threads, [](const LinkThread& link) { return link.ended->load(); });
  auto [outgoing, to_send] = concurrency::make_unbounded_channel<ClientMessage>();
  socket.outgoing.emplace(std::move(outgoing));
  auto ended = std::make_shared<std::atomic<bool>>(false);
  socket.threads.push_back(LinkThread{
      ended, concurrency::Worker("ui-link",
                                 [to_send = std::move(to_send), received = socket.received,
                                  lists = socket.lists, ended](std::stop_token stop) mutable {
                                   ui_socket_listener(std::move(stop), std::move(to_send),
                                                      std::move(received), std::move(lists));
                                   ended->store(true);
                                 },
                                 // A write waits at most 1 s for a slow host.
                                 {.stop_time = 1500ms})});
}

bool is_started_from_server(engine::Res<OrvaleArgs> args) {
  return args->connect_ui;
}

bool socket_is_disconnected(engine::Res<LocalSocket> socket) {
  return link_is_down(*socket);
}

void try_connect_system(engine::ResMut<LocalSocket> socket, engine::ResMut<ConnectionTimer> timer,
                        engine::Res<engine::Time> time) {
  if (!link_is_down(*socket)) return;
  socket->outgoing.reset();
  if (timer->timer.tick(time->delta()).just_finished()) connect_ui_socket(*socket);
}

// A hand-off that the ended link thread refuses waits in `pending` like the rest.
void write_stream(engine::ResMut<LocalSocket> socket,
                  engine::MessageReader<ClientMessage> messages) {
  while (const ClientMessage* message = messages.read_one()) {
    if (socket->outgoing && socket->outgoing->try_send(*message)) continue;
    socket->outgoing.reset();
    LinkLists& lists = *socket->lists;
    std::lock_guard lock(lists.pending_mutex);
    if (lists.keep_pending(*message))
      logging::print_line("Socket is not connected, adding message to pending messages");
  }
}

void handle_events(engine::MessageReader<ServerMessage> messages,
                   engine::MessageWriter<ClientMessage> replies,
                   engine::MessageWriter<engine::AppExit> exits) {
  for (const ServerMessage& message : messages.read()) {
    if (std::holds_alternative<ipc_messages::server_message::Ping>(message)) {
      replies.write(ipc_messages::client_message::Pong{});
    } else if (std::holds_alternative<ipc_messages::server_message::Exit>(message)) {
      exits.write(engine::AppExit::success());
    }
  }
}

}  // namespace orvale::plugins::ui_connector
