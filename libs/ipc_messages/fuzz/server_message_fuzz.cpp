#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ipc_messages/server_message.h"

// Any received line gives a message or an error, never a crash, a leak or a hang; a message that
// reads writes and reads back equal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (auto message = ipc_messages::parse_server_message(line)) {
    auto again = ipc_messages::parse_server_message(json::to_json(*message));
    if (!again || !(*again == *message)) __builtin_trap();
    (void)json::debug_text(*message);
  }
  return 0;
}
