#pragma once

// GLFW's process-wide state has one owner: it is initialised while any session is held (every
// window holds one, and so does a host that lists monitors before its first window opens), and
// terminated when the last is released. Main thread only.

#include <memory>

#include "renderer/error.h"

namespace renderer {

class GlfwSession {
 public:
  // The running session, or a new one; fails without a display or a Vulkan loader.
  static Result<std::shared_ptr<GlfwSession>> acquire();
  GlfwSession(const GlfwSession&) = delete;
  GlfwSession& operator=(const GlfwSession&) = delete;
  ~GlfwSession();

 private:
  GlfwSession() = default;
};

}  // namespace renderer
