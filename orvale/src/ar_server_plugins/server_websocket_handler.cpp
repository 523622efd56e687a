/*
 * Registers a websocket output with the pose relay when target_or_end_start yields an address;
 * without one, nothing is added.
 */
#include "ar_server_plugins/server_websocket_handler.h"

namespace orvale::ar_server_plugins {

void ServerWebSocketHandler::build(engine::App& app) const {
  const std::optional<HostAddress> address = target_or_end_start(app, network_config);
  if (!address) return;
  app.world().resource_mut<PoseRelay>().add_output(std::make_unique<WebSocketOutput>(*address));
}

}  // namespace orvale::ar_server_plugins
