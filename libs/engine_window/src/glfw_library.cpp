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

void GlfwLibrary::wait_events(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!deadline) {
    glfwWaitEvents();
    return;
  }
  const std::chrono::duration<double> left = *deadline - std::chrono::steady_clock::now();
  if (left.count() <= 0.0) {
    glfwPollEvents();
  } else {
    glfwWaitEventsTimeout(left.count());
  }
}

void GlfwLibrary::post_empty_event() {
  glfwPostEmptyEvent();
}

bool GlfwLibrary::take_monitor_change() {
  return monitors_changed.exchange(false);
}

}  // namespace engine_window
