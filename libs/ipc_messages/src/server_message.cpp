/*
 * Reads one line as a ServerMessage, passing json::from_json's result on unchanged.
 */
#include "ipc_messages/server_message.h"

namespace ipc_messages {

json::Result<ServerMessage> parse_server_message(std::string_view line) {
  return json::from_json<ServerMessage>(line);
}

}  // namespace ipc_messages
