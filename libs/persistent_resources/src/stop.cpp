/*
 * Prints the message to stderr and ends the process with EXIT_FAILURE, without running destructors
 * or atexit handlers.
 */
#include <cstdio>
#include <cstdlib>

#include "persistent_resources/persistent.h"

namespace persistent_resources::detail {

void stop(std::string_view message) {
  std::fflush(nullptr);
  fmt::print(stderr, "{}\n", message);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace persistent_resources::detail
