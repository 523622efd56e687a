/*
 * Drives a GLFW window from outside, over a separate X connection: window_of gives the X id that
 * focus takes, while tap_key and click_at inject input through XTest. The last three end in XSync,
 * so the server has processed their requests before they return.
 */
#include "x_client.h"

#include <string>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace engine_window::testing {

XClient::XClient() : display_(XOpenDisplay(nullptr)) {}

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

unsigned long XClient::window_of(GLFWwindow* window) {
  return glfwGetX11Window(window);
}

void XClient::focus(unsigned long window) {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

void XClient::tap_key(std::string_view keysym) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(std::string(keysym).c_str()));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

void XClient::click_at(int x, int y) {
  // Screen -1 is the one the pointer is on; x and y count from its root window's corner.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

}  // namespace engine_window::testing
