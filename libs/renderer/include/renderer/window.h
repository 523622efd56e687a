#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <vulkan/vulkan.h>

#include "renderer/error.h"
#include "renderer/frame.h"

struct GLFWwindow;
struct GLFWcursor;

namespace renderer {

class Renderer;
class RenderTarget;

struct WindowOptions {
  std::string title;
  int width = 1280;
  int height = 720;
  bool visible = true;
  bool vsync = true;  // FIFO presentation; otherwise the fastest mode the surface offers
};

// What GLFW reported since the last poll, as plain values (GLFW's key, button and modifier
// codes; positions in window coordinates).
struct KeyEvent {
  int key;
  int scancode;
  int action;  // GLFW_PRESS, GLFW_RELEASE or GLFW_REPEAT
  int mods;
};
struct MouseButtonEvent {
  int button;
  int action;
  int mods;
};
struct CursorMovedEvent {
  double x;
  double y;
};
struct ScrollEvent {
  double dx;
  double dy;
};
struct CharacterEvent {
  char32_t codepoint;
};
struct ResizedEvent {
  int width;
  int height;
};
struct FocusEvent {
  bool focused;
};
struct CloseRequestedEvent {};
using WindowEvent = std::variant<KeyEvent, MouseButtonEvent, CursorMovedEvent, ScrollEvent,
                                 CharacterEvent, ResizedEvent, FocusEvent, CloseRequestedEvent>;

// A monitor as GLFW sees it, in virtual-desktop coordinates.
struct MonitorInfo {
  std::string name;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

enum class CursorIcon { Arrow, Text, Crosshair, Hand, ResizeHorizontal, ResizeVertical };

// A GLFW window with a Vulkan swapchain that frames are presented to. Main thread only. The
// renderer's GpuContext must have been created with presentation on, and the Window must be
// destroyed before its Renderer.
class Window {
 public:
  static Result<std::unique_ptr<Window>> create(Renderer& renderer, const WindowOptions& options);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  GLFWwindow* handle() const { return window_; }
  // Processes GLFW's events and hands over what arrived since the last call.
  std::vector<WindowEvent> poll_events();
  bool close_requested() const;
  VkExtent2D framebuffer_size() const;
  VkExtent2D swapchain_extent() const { return extent_; }

  static std::vector<MonitorInfo> monitors();
  void set_title(const std::string& title);
  void set_position(int x, int y);
  std::pair<int, int> position() const;
  void set_size(int width, int height);
  // Undecorated and covering the monitor's area (no video-mode change, so any area of the
  // desktop serves); nullopt returns to a decorated window of `windowed_size` at its last
  // windowed position.
  void set_borderless_fullscreen(const std::optional<MonitorInfo>& monitor,
                                 std::pair<int, int> windowed_size = {1280, 720});
  // Ratio of framebuffer pixels to window coordinates reported by the system.
  float content_scale() const;
  void set_cursor_position(double x, double y);
  std::pair<double, double> cursor_position() const;
  void set_cursor_visible(bool visible);
  void set_cursor_icon(CursorIcon icon);

  // The next swapchain image, in the renderer's frame being recorded (which this begins): null
  // when the window shows nothing in this frame (minimised, or its surface changed, which makes
  // a new swapchain for the next frame). The frame's submission must wait for
  // `image_acquired()` and signal `image_rendered()`; then present() shows the image.
  Result<RenderTarget*> acquire();
  VkSemaphore image_acquired() const;
  VkSemaphore image_rendered() const;
  // Presents the acquired image once the frame was submitted.
  Result<void> present();

  // A frame of its own: acquire, one pass, submit and present.
  Result<void> draw(const FrameContent& content);

 private:
  Window(Renderer& renderer) : renderer_(renderer) {}
  Result<void> create_surface();
  Result<void> create_swapchain();
  void destroy_swapchain_targets();
  void install_callbacks();

  Renderer& renderer_;
  bool vsync_ = true;
  GLFWwindow* window_ = nullptr;
  VkSurfaceKHR surface_ = VK_NULL_HANDLE;
  VkSwapchainKHR swapchain_ = VK_NULL_HANDLE;
  VkExtent2D extent_{};
  std::vector<std::shared_ptr<RenderTarget>> targets_;
  std::vector<VkSemaphore> image_acquired_;  // one per frame slot
  std::vector<VkSemaphore> image_rendered_;  // one per swapchain image
  std::optional<std::uint32_t> acquired_;    // the image acquired and not yet presented
  std::uint32_t acquired_slot_ = 0;
  bool swapchain_stale_ = false;
  std::vector<WindowEvent> events_;
  std::pair<int, int> windowed_position_{0, 0};
  bool borderless_ = false;
  GLFWcursor* cursor_ = nullptr;
  std::shared_ptr<class GlfwSession> glfw_;  // GLFW stays initialised while a window exists
};

}  // namespace renderer
