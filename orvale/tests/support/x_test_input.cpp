/*
 * Turns script steps into X input events through the XTest extension. The class remembers the Ctrl
 * and button state it sent last, so a state held over several steps gives one event. Both key()
 * and send() need a display that opened.
 */
#include "support/x_test_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvale::testing {
namespace {

// A key outside this list gives null, and send() then skips it.
const char* keysym_of(ImGuiKey key) {
  switch (key) {
    case ImGuiKey_Enter:
      return "Return";
    case ImGuiKey_Backspace:
      return "BackSpace";
    case ImGuiKey_End:
      return "End";
    case ImGuiKey_Home:
      return "Home";
    case ImGuiKey_Escape:
      return "Escape";
    case ImGuiKey_Tab:
      return "Tab";
    default:
      return nullptr;
  }
}

}  // namespace

XTestInput::XTestInput(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XTestInput::~XTestInput() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void XTestInput::key(const char* keysym, bool pressed) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
  // Keycode 0 means that the keyboard has no key for this keysym.
  if (code != 0) XTestFakeKeyEvent(display_, code, pressed ? True : False, CurrentTime);
  XSync(display_, False);
}

void XTestInput::send(const renderer::UiInputStep& step, int left, int top) {
  // Ctrl and then the motion go before the button, so that a Ctrl+click arrives with Ctrl down and
  // at the new place.
  if (step.modifiers.ctrl != ctrl_) {
    key("Control_L", step.modifiers.ctrl);
    ctrl_ = step.modifiers.ctrl;
  }
  if (step.pointer) {
    XTestFakeMotionEvent(display_, -1, left + static_cast<int>(step.pointer->x),
                         top + static_cast<int>(step.pointer->y), CurrentTime);
  }
  if (step.pressed != pressed_) {
    XTestFakeButtonEvent(display_, 1, step.pressed ? True : False, CurrentTime);
    pressed_ = step.pressed;
  }
  if (step.key_down) {
    if (const char* name = keysym_of(*step.key_down)) {
      key(name, true);
      key(name, false);
    }
  }
  // Typed text: characters with a key of their own on the US layout.
  for (const char character : step.text) {
    // Letters and digits are their own keysym names.
    const std::string name = character == '.'   ? "period"
                             : character == '-' ? "minus"
                             : character == ' ' ? "space"
                                                : std::string(1, character);
    key(name.c_str(), true);
    key(name.c_str(), false);
  }
  // Waits until the server has processed the requests.
  XSync(display_, False);
}

}  // namespace orvale::testing
