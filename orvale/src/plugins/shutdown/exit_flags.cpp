#include "plugins/shutdown/exit_flags.h"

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

void install_exit_signal_handler() {
  (void)platform::install_console_handler([] { exit_requested().store(true); });
}

}  // namespace orvale::plugins::shutdown
