#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace desktop::x11 {

// Installs, once per process, the handler that sends failed requests to the innermost trap of
// the calling thread, or logs them when no trap is set, and the one that logs a lost connection
// and leaves the rest to the display's exit handler.
void install_error_handler();

// Collects the first failure of the requests made on `display` by this thread while it lives.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits until the server has handled every request so far; true when none of them failed.
  bool sync();
  bool failed() const { return error_code_.has_value(); }
  std::optional<unsigned char> error_code() const { return error_code_; }

 private:
  friend int handle_error(Display*, XErrorEvent*);

  Display* display_;
  ErrorTrap* outer_;
  std::optional<unsigned char> error_code_;
};

}  // namespace desktop::x11
