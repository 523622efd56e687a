#include "ar_server_plugins/server_websocket_handler.h"

#include "ar_server_plugins/server_glasses_manager.h"
#include "engine/worker.h"

namespace orvale::ar_server_plugins {

void web_socket_server_event_system(engine::MessageReader<common_kvo::FusionEvent> events,
                                    engine::ResMut<WebSocketBroadcast> broadcast) {
  for (const common_kvo::FusionEvent& event : events.read()) {
    if (const auto* update = std::get_if<common_kvo::fusion_event::UpdateImu>(&event))
      broadcast->server.offer(websocket_pose(update->orientation));
  }
}

void ServerWebSocketHandler::build(engine::App& app) const {
  const std::optional<HostAddress> address = target_or_end_start(app, network_config);
  if (!address) return;
  engine::add_worker_resource(app, WebSocketBroadcast{WebSocketServer(*address), *address});
  app.add_systems(engine::FixedPreUpdate, engine::fn<web_socket_server_event_system>.after(
                                              engine::fn<glasses_event_system>));
}

}  // namespace orvale::ar_server_plugins
