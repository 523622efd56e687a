#pragma once

// GLFW kept initialised for the whole windowed run (monitors are listed before the first window
// opens and after the last one closed), through the renderer's one GLFW session.

#include <chrono>
#include <memory>
#include <optional>

#include "renderer/error.h"
#include "renderer/glfw_session.h"

namespace engine_window {

class GlfwLibrary {
 public:
  // Fails without a display.
  static renderer::Result<std::unique_ptr<GlfwLibrary>> acquire();
  GlfwLibrary(const GlfwLibrary&) = delete;
  GlfwLibrary& operator=(const GlfwLibrary&) = delete;
  ~GlfwLibrary();

  void poll_events();
  // Blocks until an event arrives (an empty one posted from another thread too), or until
  // `deadline` when there is one.
  void wait_events(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Ends a wait from any thread.
  static void post_empty_event();
  // Whether the monitors changed since the last call (true the first time).
  bool take_monitor_change();

 private:
  explicit GlfwLibrary(std::shared_ptr<renderer::GlfwSession> session)
      : session_(std::move(session)) {}
  std::shared_ptr<renderer::GlfwSession> session_;
};

}  // namespace engine_window
