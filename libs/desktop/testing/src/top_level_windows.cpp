#include "desktop_testing/top_level_windows.h"

#include <X11/Xlib.h>

namespace desktop::testing {

struct TopLevelWindows::Connection {
  Display* display;
  explicit Connection(const std::string& name)
      : display(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {}
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

TopLevelWindows::TopLevelWindows(const std::string& display)
    : connection_(std::make_unique<Connection>(display)) {}
TopLevelWindows::~TopLevelWindows() = default;
TopLevelWindows::operator bool() const {
  return connection_->display != nullptr;
}

std::optional<std::uint64_t> TopLevelWindows::find(const std::string& title) {
  Display* display = connection_->display;
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::optional<std::uint64_t> found;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      XWindowAttributes attributes{};
      XGetWindowAttributes(display, children[i], &attributes);
      if (title == name && attributes.map_state == IsViewable) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

void TopLevelWindows::request_close(std::uint64_t window) {
  Display* display = connection_->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

}  // namespace desktop::testing
