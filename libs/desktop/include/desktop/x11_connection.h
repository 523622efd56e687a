#pragma once

#include <expected>
#include <memory>
#include <string>

struct _XDisplay;

namespace desktop {

// One connection to the X server. Xlib connections are not shared between threads: each thread
// that talks to the server opens its own. Opening the first connection installs an error
// handler that logs failed requests instead of ending the process.
class X11Connection {
 public:
  // `display_name` as in DISPLAY; empty means the DISPLAY of the environment.
  static std::expected<std::shared_ptr<X11Connection>, std::string> open(
      const std::string& display_name = {});

  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  _XDisplay* display() const { return display_; }

 private:
  explicit X11Connection(_XDisplay* display) : display_(display) {}

  _XDisplay* display_;
};

}  // namespace desktop
