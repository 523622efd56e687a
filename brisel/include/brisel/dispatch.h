#pragma once

// The numbered functions: the arguments are read on the caller's thread, the function runs on a
// worker and answers on the port (asynchronous and stream functions), or answers at once
// (synchronous functions). Unknown ids and unreadable arguments answer with a native failure.

#include <cstdint>
#include <span>

#include "brisel/runtime.h"

namespace brisel {

void dispatch(std::int32_t function_id, std::int64_t port, std::span<const std::uint8_t> arguments);
// The whole reply message.
Bytes dispatch_sync(std::int32_t function_id, std::span<const std::uint8_t> arguments);

// The UI's shutdown callback: the runtime stops, and no virtual display outlives the close.
void shut_down();

}  // namespace brisel
