#pragma once

// The process-wide flags of the orderly exit.

#include <atomic>

namespace orvale::plugins::shutdown {

// Set by the console-signal callback; taken, and cleared in the same step, once per frame.
std::atomic<bool>& exit_requested();

// Set once, by the first exit preparation of the process.
std::atomic<bool>& exit_prepared();

}  // namespace orvale::plugins::shutdown
