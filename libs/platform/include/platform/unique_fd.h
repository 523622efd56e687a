#pragma once

// One owned file descriptor, closed when its owner goes; pipes as two of them.

#include <optional>
#include <utility>

namespace platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes `fd`; a negative one owns nothing.
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueFd() { reset(); }

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() noexcept { return std::exchange(fd_, -1); }
  // Closes the descriptor owned so far and takes `fd`.
  void reset(int fd = -1) noexcept;
  // Closes now, so that a failing close is seen (false, errno set); owns nothing after.
  bool close() noexcept;

 private:
  int fd_ = -1;
};

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

// A new pipe with both ends close-on-exec and `flags` (O_NONBLOCK) added; none when it cannot be
// made (errno tells why).
std::optional<Pipe> make_pipe(int flags = 0);

}  // namespace platform
