#include "platform/unique_fd.h"

#include <unistd.h>

namespace platform {

void UniqueFd::reset(int fd) noexcept {
  if (const int owned = std::exchange(fd_, fd); owned >= 0 && owned != fd) ::close(owned);
}

bool UniqueFd::close() noexcept {
  return ::close(release()) == 0;
}

}  // namespace platform
