#pragma once

// The process-wide flags of the orderly exit.

#include <atomic>
#include <memory>

#include "engine_window/redraw.h"

namespace orvale::plugins::shutdown {

// Set by the console-signal callback; taken, and cleared in the same step, once per frame.
std::atomic<bool>& exit_requested();

// Set once, by the first exit preparation of the process.
std::atomic<bool>& exit_prepared();

// Makes SIGINT and SIGTERM set exit_requested() from now on; the first call of the process
// installs it, later ones change nothing. Should installing fail, the signals keep their usual
// effect.
void install_exit_signal_handler();

// A frame loop that sleeps is woken through `wake` by each exit request from now on (none: no
// longer woken).
void wake_on_exit_request(std::shared_ptr<engine_window::RedrawSignal> wake);

}  // namespace orvale::plugins::shutdown
