// desktop_test_window TITLE [--tool] [--no-pid]: maps a window of its own process, prints its
// id on a line once it is mapped, and keeps it until standard input closes.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TITLE [--tool] [--no-pid]\n", argv[0]);
    return 2;
  }
  bool tool = false;
  bool with_pid = true;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tool") == 0) tool = true;
    if (std::strcmp(argv[i], "--no-pid") == 0) with_pid = false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 20, 320, 200, 0, 0, 0);
  std::string title = argv[1];
  auto* title_bytes = reinterpret_cast<const unsigned char*>(title.data());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, title_bytes,
                  static_cast<int>(title.size()));
  if (with_pid) {
    long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  }
  if (tool) {
    long type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
  }
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  char buffer[64];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  XCloseDisplay(display);
  return 0;
}
