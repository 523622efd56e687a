#pragma once

// The engine's last word when it ends on an uncaught exception or std::terminate: one line on
// standard error with "panicked", which the UI host shows in its error dialog.

#include <string>

namespace orvale {

// Makes std::terminate write "thread '<name>' panicked: <what>" to standard error, then abort.
void install_panic_report();

// Ends the engine through std::terminate with `message` as the reason, wherever it is called
// from (no caller can catch it).
[[noreturn]] void panic(const std::string& message);

}  // namespace orvale
