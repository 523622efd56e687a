#include "plugins/shutdown/exit_flags.h"

#include <mutex>
#include <utility>

#include "platform/console_handler.h"

namespace orvale::plugins::shutdown {

std::atomic<bool>& exit_requested() {
  static std::atomic<bool> flag{false};
  return flag;
}

std::atomic<bool>& exit_prepared() {
  static std::atomic<bool> flag{false};
  return flag;
}

namespace {

struct ExitWake {
  std::mutex mutex;
  std::shared_ptr<engine_window::RedrawSignal> signal;
};

ExitWake& exit_wake() {
  static ExitWake wake;
  return wake;
}

}  // namespace

void install_exit_signal_handler() {
  // The callback runs on the console handler's thread, not in the signal's context.
  (void)platform::install_console_handler([] {
    exit_requested().store(true);
    ExitWake& wake = exit_wake();
    const std::scoped_lock lock(wake.mutex);
    if (wake.signal) wake.signal->wake();
  });
}

void wake_on_exit_request(std::shared_ptr<engine_window::RedrawSignal> wake) {
  ExitWake& exit = exit_wake();
  const std::scoped_lock lock(exit.mutex);
  exit.signal = std::move(wake);
}

}  // namespace orvale::plugins::shutdown
