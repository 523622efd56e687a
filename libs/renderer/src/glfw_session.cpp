/*
 * Shares one initialised GLFW among all holders of the session and terminates it when the last of
 * them lets go.
 */
#include "renderer/glfw_session.h"

#define GLFW_INCLUDE_VULKAN
#include <GLFW/glfw3.h>

#include "renderer_log.h"

namespace renderer {

Result<std::shared_ptr<GlfwSession>> GlfwSession::acquire() {
  // Weak, so that this static does not itself keep GLFW running; after the last release the next
  // call initialises it again.
  static std::weak_ptr<GlfwSession> running;
  if (auto existing = running.lock()) return existing;
  // Set before glfwInit, which GLFW allows, so that its failures are logged too.
  glfwSetErrorCallback(
      [](int code, const char* text) { renderer_log().error("GLFW error {}: {}", code, text); });
  if (glfwInit() != GLFW_TRUE) {
    return std::unexpected(Error{"GLFW could not be initialised (is DISPLAY set?)"});
  }
  if (glfwVulkanSupported() != GLFW_TRUE) {
    // No session exists yet whose destructor would do this.
    glfwTerminate();
    return std::unexpected(Error{"GLFW found no Vulkan loader"});
  }
  std::shared_ptr<GlfwSession> session(new GlfwSession());
  running = session;
  return session;
}

GlfwSession::~GlfwSession() {
  glfwTerminate();
}

}  // namespace renderer
