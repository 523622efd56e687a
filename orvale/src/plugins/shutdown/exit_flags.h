#pragma once

// The process-wide flags of the orderly exit.

#include <atomic>

namespace orvale::plugins::shutdown {

// Set by the console-signal callback; taken, and cleared in the same step, once per frame.
std::atomic<bool>& exit_requested();

// Set once, by the first exit preparation of the process.
std::atomic<bool>& exit_prepared();

// Makes SIGINT and SIGTERM set exit_requested() from now on; the first call of the process
// installs it, later ones change nothing. Should installing fail, the signals keep their usual
// effect.
void install_exit_signal_handler();

}  // namespace orvale::plugins::shutdown
