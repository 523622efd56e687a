#pragma once

// A connection of the test's own to the X server, for focus and injected input (XTest). Kept
// apart from the tests: Xlib's macros clash with GoogleTest's names.

#include <string_view>

struct GLFWwindow;
struct _XDisplay;

namespace engine_window::testing {

class XClient {
 public:
  XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  ~XClient();

  static unsigned long window_of(GLFWwindow* window);

  void focus(unsigned long window);
  // Presses and releases the key of a keysym name ("a", "Shift_L", "Left").
  void tap_key(std::string_view keysym);
  void click_at(int x, int y);

 private:
  _XDisplay* display_;
};

}  // namespace engine_window::testing
