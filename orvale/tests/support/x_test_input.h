#pragma once

// A UI input script's steps delivered as XTest events to a window on an X server, for menus run
// in a real window: the pointer moved in the window's coordinates, the left button, Ctrl, keys
// and typed text. Kept apart from the tests: Xlib's macros clash with GoogleTest's names.

#include <string>

#include "renderer/ui_input_script.h"

struct _XDisplay;

namespace orvale::testing {

class XTestInput {
 public:
  explicit XTestInput(const std::string& display);
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;
  ~XTestInput();

  bool open() const { return display_ != nullptr; }
  // Sends what changes from the last step to this one; the window's top-left corner is at
  // (left, top) of the screen.
  void send(const renderer::UiInputStep& step, int left, int top);
  // A key by its keysym's name ("a", "Shift_L"), pressed or released.
  void key(const char* keysym, bool pressed);

 private:
  _XDisplay* display_;
  bool pressed_ = false;
  bool ctrl_ = false;
};

}  // namespace orvale::testing
