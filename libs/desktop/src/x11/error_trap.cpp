#include "x11/error_trap.h"

#include <array>
#include <mutex>

#include "logging/log_target.h"

namespace desktop::x11 {

namespace {
thread_local ErrorTrap* innermost_trap = nullptr;
}

int handle_error(Display* display, XErrorEvent* event) {
  for (ErrorTrap* trap = innermost_trap; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display) {
      if (!trap->error_code_) trap->error_code_ = event->error_code;
      return 0;
    }
  }
  std::array<char, 256> text{};
  XGetErrorText(display, event->error_code, text.data(), static_cast<int>(text.size()));
  logging::log_target("desktop::x11")
      .warn("X request {}.{} failed: {}", event->request_code, event->minor_code, text.data());
  return 0;
}

namespace {

// Says what happened and returns: the display's exit handler decides whether the process ends
// (Xlib's default one ends it; a capture's own ends only the capture).
int handle_io_error(Display* display) {
  logging::log_target("desktop::x11")
      .warn("The connection to the X server \"{}\" was lost", DisplayString(display));
  return 0;
}

}  // namespace

void install_error_handler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    XSetErrorHandler(handle_error);
    XSetIOErrorHandler(handle_io_error);
  });
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(innermost_trap) {
  innermost_trap = this;
}

ErrorTrap::~ErrorTrap() {
  innermost_trap = outer_;
}

bool ErrorTrap::sync() {
  XSync(display_, False);
  return !failed();
}

}  // namespace desktop::x11
