#include "plugins/shutdown/exit_flags.h"

namespace orvale::plugins::shutdown {

std::atomic<bool>& exit_requested() {
  static std::atomic<bool> flag{false};
  return flag;
}

std::atomic<bool>& exit_prepared() {
  static std::atomic<bool> flag{false};
  return flag;
}

}  // namespace orvale::plugins::shutdown
