#pragma once

// The console-signal handler: one process-wide callback for SIGINT and SIGTERM, run on a thread
// of its own ("console-signal") once per signal. The signals count as handled: they no longer
// end the process, the callback decides what happens.

#include <functional>

namespace platform {

// False, and nothing changes, when a callback is already installed or the handler cannot be set
// up. The handler stays for the life of the process.
bool install_console_handler(std::function<void()> callback);

}  // namespace platform
