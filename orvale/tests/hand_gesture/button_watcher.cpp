/*
 * Covers the screen with an input window of its own and collects the button presses and releases
 * that reach it. The constructor waits for the window to be mapped, and take() then drains the
 * queue; without a connection both return early.
 */
#include "hand_gesture/button_watcher.h"

#include <X11/Xlib.h>

namespace orvale::plugins::hand_gesture::testing {

ButtonWatcher::ButtonWatcher(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  // Keeps a window manager from moving, resizing or decorating the window, so it goes on covering
  // the screen.
  attributes.override_redirect = True;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  const Window window =
      XCreateWindow(display_, RootWindow(display_, screen), 0, 0,
                    static_cast<unsigned>(DisplayWidth(display_, screen)),
                    static_cast<unsigned>(DisplayHeight(display_, screen)), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(display_, window);
  XEvent event;
  // MapNotify arrives only because StructureNotifyMask was selected; without it this loop would
  // not end.
  do {
    XNextEvent(display_, &event);
  } while (event.type != MapNotify);
}

ButtonWatcher::~ButtonWatcher() {
  if (display_) XCloseDisplay(display_);
}

std::vector<ButtonEvent> ButtonWatcher::take() {
  std::vector<ButtonEvent> events;
  if (!display_) return events;
  // The round trip brings in events already sent by the server, and False keeps them queued where
  // True would discard them.
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ButtonPress || event.type == ButtonRelease)
      events.push_back({event.xbutton.button, event.type == ButtonPress});
  }
  return events;
}

}  // namespace orvale::plugins::hand_gesture::testing
