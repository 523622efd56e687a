/*
 * Closes owned descriptors and creates close-on-exec pipes.
 */
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

void UniqueFd::reset(int fd) noexcept {
  // Resetting to the descriptor already held leaves it open; otherwise the old one is closed after
  // the swap.
  if (const int owned = std::exchange(fd_, fd); owned >= 0 && owned != fd) ::close(owned);
}

bool UniqueFd::close() noexcept {
  return ::close(release()) == 0;
}

std::optional<Pipe> make_pipe(int flags) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | flags) != 0) return std::nullopt;
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

}  // namespace platform
