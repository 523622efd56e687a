#include "glfw_library.h"

#include <atomic>

#include <GLFW/glfw3.h>

namespace engine_window {
namespace {

std::atomic<bool> monitors_changed{true};

}  // namespace

renderer::Result<std::unique_ptr<GlfwLibrary>> GlfwLibrary::acquire() {
  auto session = renderer::GlfwSession::acquire();
  if (!session) return std::unexpected(session.error());
  glfwSetMonitorCallback([](GLFWmonitor*, int) { monitors_changed = true; });
  monitors_changed = true;
  return std::unique_ptr<GlfwLibrary>(new GlfwLibrary(std::move(*session)));
}

GlfwLibrary::~GlfwLibrary() {
  glfwSetMonitorCallback(nullptr);
}

void GlfwLibrary::poll_events() {
  glfwPollEvents();
}

bool GlfwLibrary::take_monitor_change() {
  return monitors_changed.exchange(false);
}

}  // namespace engine_window
