#include "engine_window/glfw_keys.h"

#include <array>
#include <utility>

#include <GLFW/glfw3.h>

namespace engine_window {
namespace {

using input_keys::KeyCode;
using input_keys::NativeKeyCode;

// Keys whose GLFW codes and engine codes each run in the same order.
struct KeyRun {
  int first_glfw;
  int last_glfw;
  KeyCode first_code;
};
constexpr std::array kKeyRuns = {
    KeyRun{GLFW_KEY_0, GLFW_KEY_9, KeyCode::Digit0},
    KeyRun{GLFW_KEY_A, GLFW_KEY_Z, KeyCode::KeyA},
    KeyRun{GLFW_KEY_F1, GLFW_KEY_F25, KeyCode::F1},
    KeyRun{GLFW_KEY_KP_0, GLFW_KEY_KP_9, KeyCode::Numpad0},
};

constexpr std::array kSingleKeys = {
    std::pair{GLFW_KEY_SPACE, KeyCode::Space},
    std::pair{GLFW_KEY_APOSTROPHE, KeyCode::Quote},
    std::pair{GLFW_KEY_COMMA, KeyCode::Comma},
    std::pair{GLFW_KEY_MINUS, KeyCode::Minus},
    std::pair{GLFW_KEY_PERIOD, KeyCode::Period},
    std::pair{GLFW_KEY_SLASH, KeyCode::Slash},
    std::pair{GLFW_KEY_SEMICOLON, KeyCode::Semicolon},
    std::pair{GLFW_KEY_EQUAL, KeyCode::Equal},
    std::pair{GLFW_KEY_LEFT_BRACKET, KeyCode::BracketLeft},
    std::pair{GLFW_KEY_BACKSLASH, KeyCode::Backslash},
    std::pair{GLFW_KEY_RIGHT_BRACKET, KeyCode::BracketRight},
    std::pair{GLFW_KEY_GRAVE_ACCENT, KeyCode::Backquote},
    std::pair{GLFW_KEY_WORLD_1, KeyCode::IntlBackslash},
    std::pair{GLFW_KEY_ESCAPE, KeyCode::Escape},
    std::pair{GLFW_KEY_ENTER, KeyCode::Enter},
    std::pair{GLFW_KEY_TAB, KeyCode::Tab},
    std::pair{GLFW_KEY_BACKSPACE, KeyCode::Backspace},
    std::pair{GLFW_KEY_INSERT, KeyCode::Insert},
    std::pair{GLFW_KEY_DELETE, KeyCode::Delete},
    std::pair{GLFW_KEY_RIGHT, KeyCode::ArrowRight},
    std::pair{GLFW_KEY_LEFT, KeyCode::ArrowLeft},
    std::pair{GLFW_KEY_DOWN, KeyCode::ArrowDown},
    std::pair{GLFW_KEY_UP, KeyCode::ArrowUp},
    std::pair{GLFW_KEY_PAGE_UP, KeyCode::PageUp},
    std::pair{GLFW_KEY_PAGE_DOWN, KeyCode::PageDown},
    std::pair{GLFW_KEY_HOME, KeyCode::Home},
    std::pair{GLFW_KEY_END, KeyCode::End},
    std::pair{GLFW_KEY_CAPS_LOCK, KeyCode::CapsLock},
    std::pair{GLFW_KEY_SCROLL_LOCK, KeyCode::ScrollLock},
    std::pair{GLFW_KEY_NUM_LOCK, KeyCode::NumLock},
    std::pair{GLFW_KEY_PRINT_SCREEN, KeyCode::PrintScreen},
    std::pair{GLFW_KEY_PAUSE, KeyCode::Pause},
    std::pair{GLFW_KEY_KP_DECIMAL, KeyCode::NumpadDecimal},
    std::pair{GLFW_KEY_KP_DIVIDE, KeyCode::NumpadDivide},
    std::pair{GLFW_KEY_KP_MULTIPLY, KeyCode::NumpadMultiply},
    std::pair{GLFW_KEY_KP_SUBTRACT, KeyCode::NumpadSubtract},
    std::pair{GLFW_KEY_KP_ADD, KeyCode::NumpadAdd},
    std::pair{GLFW_KEY_KP_ENTER, KeyCode::NumpadEnter},
    std::pair{GLFW_KEY_KP_EQUAL, KeyCode::NumpadEqual},
    std::pair{GLFW_KEY_LEFT_SHIFT, KeyCode::ShiftLeft},
    std::pair{GLFW_KEY_LEFT_CONTROL, KeyCode::ControlLeft},
    std::pair{GLFW_KEY_LEFT_ALT, KeyCode::AltLeft},
    std::pair{GLFW_KEY_LEFT_SUPER, KeyCode::SuperLeft},
    std::pair{GLFW_KEY_RIGHT_SHIFT, KeyCode::ShiftRight},
    std::pair{GLFW_KEY_RIGHT_CONTROL, KeyCode::ControlRight},
    std::pair{GLFW_KEY_RIGHT_ALT, KeyCode::AltRight},
    std::pair{GLFW_KEY_RIGHT_SUPER, KeyCode::SuperRight},
    std::pair{GLFW_KEY_MENU, KeyCode::ContextMenu},
};

}  // namespace

engine::KeyboardKey keyboard_key_from_glfw(int key, int scancode) {
  for (const KeyRun& run : kKeyRuns) {
    if (key >= run.first_glfw && key <= run.last_glfw) {
      return static_cast<KeyCode>(static_cast<int>(run.first_code) + (key - run.first_glfw));
    }
  }
  for (const auto& [glfw, code] : kSingleKeys) {
    if (glfw == key) return code;
  }
  if (scancode <= 0) return engine::KeyboardKey{};
  return engine::KeyboardKey::unidentified(
      NativeKeyCode::xkb(static_cast<std::uint32_t>(scancode)));
}

engine::MouseButton mouse_button_from_glfw(int button) {
  switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT:
      return engine::MouseButton::Left;
    case GLFW_MOUSE_BUTTON_RIGHT:
      return engine::MouseButton::Right;
    case GLFW_MOUSE_BUTTON_MIDDLE:
      return engine::MouseButton::Middle;
    case GLFW_MOUSE_BUTTON_4:
      return engine::MouseButton::Back;
    case GLFW_MOUSE_BUTTON_5:
      return engine::MouseButton::Forward;
    default:
      return engine::MouseButton::other(static_cast<std::uint16_t>(button < 0 ? 0 : button));
  }
}

}  // namespace engine_window
