#pragma once

// The engine's last word when it ends on an uncaught exception or std::terminate: one line on
// standard error with "panicked", which the UI host shows in its error dialog.

namespace orvale {

// Makes std::terminate write "thread '<name>' panicked: <what>" to standard error, then abort.
void install_panic_report();

}  // namespace orvale
