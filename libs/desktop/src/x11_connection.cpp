#include "desktop/x11_connection.h"

#include <X11/Xlib.h>

#include "x11/error_trap.h"

namespace desktop {

std::expected<std::shared_ptr<X11Connection>, std::string> X11Connection::open(
    const std::string& display_name) {
  x11::install_error_handler();
  const char* name = display_name.empty() ? nullptr : display_name.c_str();
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    return std::unexpected(std::string("cannot open X display \"") + XDisplayName(name) + "\"");
  }
  return std::shared_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::~X11Connection() {
  XCloseDisplay(display_);
}

}  // namespace desktop
