#pragma once

// Keyboard and mouse state. The runner writes the raw messages (KeyboardInput,
// MouseButtonInput, MouseMotion, MouseWheel, PinchGesture); in PreUpdate (set InputSystems)
// they become the state systems read: `ButtonInput<KeyboardKey>` and `ButtonInput<MouseButton>`
// (held, pressed this frame, released this frame) and the frame's accumulated motion and scroll.
// Keys are the W3C `code` names; a key without a name keeps its native code.

#include <algorithm>
#include <initializer_list>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/entity.h"
#include "engine/schedule.h"
#include "input_keys/keyboard_key.h"
#include "input_keys/mouse_buttons.h"

namespace engine {

class App;

using KeyboardKey = input_keys::KeyboardKey;
using KeyCode = input_keys::KeyCode;
using MouseButton = input_keys::WindowMouseButton;

enum class ButtonState { pressed, released };

// Buttons held, pressed this frame and released this frame. `press` and `release` may also be
// called by systems (keys received from elsewhere); "just" states last until the next PreUpdate.
template <class T>
class ButtonInput {
 public:
  void press(T button) {
    if (contains(pressed_, button)) return;
    pressed_.push_back(button);
    just_pressed_.push_back(button);
  }
  void release(T button) {
    if (std::erase(pressed_, button) > 0) just_released_.push_back(button);
  }
  void release_all() {
    for (const T& button : pressed_)
      just_released_.push_back(button);
    pressed_.clear();
  }

  bool pressed(T button) const { return contains(pressed_, button); }
  bool just_pressed(T button) const { return contains(just_pressed_, button); }
  bool just_released(T button) const { return contains(just_released_, button); }
  bool any_pressed(std::initializer_list<T> buttons) const {
    return std::ranges::any_of(buttons, [this](const T& b) { return pressed(b); });
  }
  bool all_pressed(std::initializer_list<T> buttons) const {
    return std::ranges::all_of(buttons, [this](const T& b) { return pressed(b); });
  }
  bool any_just_pressed(std::initializer_list<T> buttons) const {
    return std::ranges::any_of(buttons, [this](const T& b) { return just_pressed(b); });
  }

  // In the order they were pressed.
  std::span<const T> get_pressed() const { return pressed_; }
  std::span<const T> get_just_pressed() const { return just_pressed_; }
  std::span<const T> get_just_released() const { return just_released_; }

  // Forgets this frame's presses and releases (the held buttons stay).
  void clear() {
    just_pressed_.clear();
    just_released_.clear();
  }

 private:
  static bool contains(const std::vector<T>& buttons, const T& button) {
    return std::ranges::find(buttons, button) != buttons.end();
  }

  std::vector<T> pressed_;
  std::vector<T> just_pressed_;
  std::vector<T> just_released_;
};

struct KeyboardInput {
  KeyboardKey key;
  ButtonState state = ButtonState::pressed;
  Entity window;
};
struct MouseButtonInput {
  MouseButton button;
  ButtonState state = ButtonState::pressed;
  Entity window;
};
// Raw motion of the mouse, not bound to the cursor.
struct MouseMotion {
  glm::vec2 delta{0.0f};
};
enum class MouseScrollUnit { line, pixel };
struct MouseWheel {
  MouseScrollUnit unit = MouseScrollUnit::line;
  glm::vec2 delta{0.0f};
  Entity window;
};
// A touchpad pinch: positive spreads (zoom in), negative pinches.
struct PinchGesture {
  float delta = 0.0f;
};

struct AccumulatedMouseMotion {
  glm::vec2 delta{0.0f};
};
struct AccumulatedMouseScroll {
  MouseScrollUnit unit = MouseScrollUnit::line;  // of the last wheel message
  glm::vec2 delta{0.0f};
};

inline constexpr SystemSet InputSystems{"InputSystems"};

struct InputPlugin {
  void build(App& app) const;
};

}  // namespace engine
