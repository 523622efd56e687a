#pragma once

// GLFW's key and mouse-button codes as the engine's keys and buttons. GLFW names keys by their
// place on a US keyboard, which is what the engine's W3C "code" names mean too; a key GLFW has no
// name for keeps its X key code as an Xkb native code.

#include "engine_scene/input.h"

namespace engine_window {

engine::KeyboardKey keyboard_key_from_glfw(int key, int scancode);

// Buttons 4 and 5 (GLFW's numbers 3 and 4) are Back and Forward, later ones Other(n).
engine::MouseButton mouse_button_from_glfw(int button);

}  // namespace engine_window
