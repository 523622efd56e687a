#include "glfw_library.h"

#include <atomic>

#include <GLFW/glfw3.h>

#include "window_log.h"

namespace engine_window {
namespace {

std::atomic<bool> monitors_changed{true};

bool initialise() {
  glfwSetErrorCallback(
      [](int code, const char* text) { window_log().error("GLFW error {}: {}", code, text); });
  if (glfwInit() != GLFW_TRUE) return false;
  glfwSetMonitorCallback([](GLFWmonitor*, int) { monitors_changed = true; });
  monitors_changed = true;
  return true;
}

}  // namespace

renderer::Result<std::unique_ptr<GlfwLibrary>> GlfwLibrary::acquire() {
  if (!initialise()) {
    return std::unexpected(renderer::Error{"GLFW could not be initialised (is DISPLAY set?)"});
  }
  return std::unique_ptr<GlfwLibrary>(new GlfwLibrary());
}

GlfwLibrary::~GlfwLibrary() {
  glfwTerminate();
}

void GlfwLibrary::after_last_window_closed() {
  if (!initialise()) window_log().error("GLFW could not be initialised again");
}

void GlfwLibrary::poll_events() {
  glfwPollEvents();
}

bool GlfwLibrary::take_monitor_change() {
  return monitors_changed.exchange(false);
}

}  // namespace engine_window
