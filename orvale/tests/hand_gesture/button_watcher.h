#pragma once

// An X client of the test: a window over the whole screen that hears the pointer's buttons
// (the wheel's notches are buttons 4 and 5). Kept apart from the tests: Xlib's macros clash with
// GoogleTest's names.

#include <string>
#include <vector>

struct _XDisplay;

namespace orvale::plugins::hand_gesture::testing {

struct ButtonEvent {
  unsigned button = 0;
  bool pressed = false;
  friend bool operator==(const ButtonEvent&, const ButtonEvent&) = default;
};

class ButtonWatcher {
 public:
  // Returns once the window is mapped; `open()` is false when the server cannot be reached.
  explicit ButtonWatcher(const std::string& display);
  ButtonWatcher(const ButtonWatcher&) = delete;
  ButtonWatcher& operator=(const ButtonWatcher&) = delete;
  ~ButtonWatcher();

  bool open() const { return display_ != nullptr; }
  // The button events the server sent since the last call, in order. Input injected through a
  // connection that waited for the server's answer has arrived by then.
  std::vector<ButtonEvent> take();

 private:
  _XDisplay* display_;
};

}  // namespace orvale::plugins::hand_gesture::testing
