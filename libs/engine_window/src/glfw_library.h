#pragma once

// GLFW kept initialised for the whole windowed run: monitors are listed before the first window
// opens, and the renderer ends GLFW whenever its last window closes.

#include <memory>

#include "renderer/error.h"

namespace engine_window {

class GlfwLibrary {
 public:
  // Fails without a display.
  static renderer::Result<std::unique_ptr<GlfwLibrary>> acquire();
  GlfwLibrary(const GlfwLibrary&) = delete;
  GlfwLibrary& operator=(const GlfwLibrary&) = delete;
  ~GlfwLibrary();

  // GLFW again after the last window closed (the monitors count as changed then).
  void after_last_window_closed();
  void poll_events();
  // Whether the monitors changed since the last call (true the first time).
  bool take_monitor_change();

 private:
  GlfwLibrary() = default;
};

}  // namespace engine_window
