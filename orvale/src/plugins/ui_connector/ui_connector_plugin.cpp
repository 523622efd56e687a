#include "plugins/ui_connector/ui_connector_plugin.h"

#include <pthread.h>

#include "logging/print_line.h"

namespace orvale::plugins::ui_connector {
namespace {

using ipc_messages::ClientMessage;
using ipc_messages::ServerMessage;

// No link thread was started, or the last one has ended.
bool link_is_down(const LocalSocket& socket) {
  return socket.outgoing == nullptr || socket.outgoing->closed();
}

}  // namespace

void UiConnectorPlugin::build(engine::App& app) const {
  app.add_message<ServerMessage>()
      .add_message<ClientMessage>()
      .insert_resource(LocalSocket{})
      .insert_resource(ConnectionTimer{})
      .add_systems(
          engine::Update,
          engine::fn<try_connect_system>.run_if(engine::fn<is_started_from_server>).run_if(engine::fn<socket_is_disconnected>))
      .add_systems(engine::Update,
                   engine::group(engine::fn<listen_stream>, engine::fn<write_stream>,
                                 engine::fn<handle_events>));
}

void connect_ui_socket(LocalSocket& socket) {
  logging::print_line("Attempting to connect to UI socket...");
  std::erase_if(socket.threads, [](const LinkThread& link) { return link.ended->load(); });
  socket.outgoing = std::make_shared<OutgoingQueue>();
  LinkThread& link = socket.threads.emplace_back();
  link.thread = std::jthread(
      [](std::stop_token stop, std::shared_ptr<OutgoingQueue> outgoing,
         std::shared_ptr<LinkLists> lists, std::shared_ptr<std::atomic<bool>> ended) {
        pthread_setname_np(pthread_self(), "ui-link");
        ui_socket_listener(std::move(stop), std::move(outgoing), std::move(lists));
        ended->store(true);
      },
      socket.outgoing, socket.lists, link.ended);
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

void listen_stream(engine::ResMut<LocalSocket> socket,
                   engine::MessageWriter<ServerMessage> messages) {
  std::vector<ServerMessage> received;
  {
    std::lock_guard lock(socket->lists->received_mutex);
    received.swap(socket->lists->received);
  }
  for (ServerMessage& message : received)
    messages.write(std::move(message));
}

// A hand-off that the ended link thread refuses waits in `pending` like the rest.
void write_stream(engine::ResMut<LocalSocket> socket,
                  engine::MessageReader<ClientMessage> messages) {
  while (const ClientMessage* message = messages.read_one()) {
    if (socket->outgoing && socket->outgoing->send(*message)) continue;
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
