#pragma once

// One X connection of our own for injecting input through XTest. Not thread-safe: its owner
// serialises the calls (`simulate_input` keeps one behind a mutex).

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "input_hooks/hook_event.h"
#include "input_hooks/simulated_input.h"

namespace input_hooks {

class XTestConnection {
 public:
  // The display named (DISPLAY when null); fails without a display or without XTEST.
  static std::expected<XTestConnection, SimulateError> open(const char* display_name = nullptr);

  XTestConnection(XTestConnection&&) noexcept;
  XTestConnection& operator=(XTestConnection&&) noexcept;
  ~XTestConnection();

  // Moves the pointer to root pixel (x, y) of the default screen, the pixel that holds the point;
  // done once the server has handled it. Fails for a point that is not finite.
  std::expected<void, SimulateError> move_pointer_to(double x, double y);

  // Injects one input, done once the server has handled it: keys by X keycode, buttons, wheel
  // notches as clicks of the buttons 4 to 7, absolute and relative pointer moves. Fails as the
  // key and button codes say, and for the inputs that need a window (ButtonDownAt, ButtonUpAt).
  std::expected<void, SimulateError> inject(const HookEventKind& input);

  // The pointer's position in root pixels of the default screen; none when the query fails.
  std::optional<CursorPosition> pointer_position();

 private:
  struct State;
  explicit XTestConnection(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace input_hooks
