/*
 * Runs a GLFW window and the Vulkan swapchain that shows the renderer's frames in it. GLFW
 * callbacks queue events and flag the swapchain as stale on a resize; poll_events() drains the
 * queue and acquire() rebuilds the swapchain when flagged. A frame goes through acquire(),
 * recording, submission with the two semaphores, and present(), which draw() runs in that order.
 * The image index held between acquire() and present() ties these calls together.
 */
#include "renderer/window.h"

#include <algorithm>
#include <limits>
#include <mutex>

#define GLFW_INCLUDE_VULKAN
#include <GLFW/glfw3.h>
#include <fmt/core.h>

#include "renderer/glfw_session.h"
#include "renderer/renderer.h"

namespace renderer {
namespace {

// Works only after install_callbacks() has stored the Window as GLFW's user pointer. GLFW keeps
// that raw address, so the Window must not move while its GLFW window lives.
Window* owner(GLFWwindow* window) {
  return static_cast<Window*>(glfwGetWindowUserPointer(window));
}

}  // namespace

// Builds the window in dependency order: GLFW session, window, surface, semaphores, swapchain.
// Once the Window object exists, an early return runs its destructor, which skips the handles that
// are still null.
Result<std::unique_ptr<Window>> Window::create(Renderer& renderer, const WindowOptions& options) {
  if (!renderer.context()->supports_presentation()) {
    return std::unexpected(Error{"the GPU context was made without presentation; windows need it"});
  }
  auto glfw = GlfwSession::acquire();
  if (!glfw) return std::unexpected(glfw.error());
  std::unique_ptr<Window> window(new Window(renderer));
  window->glfw_ = std::move(*glfw);
  window->vsync_ = options.vsync;
  // Without this hint GLFW would make an OpenGL context, and a window with one cannot get a Vulkan
  // surface.
  glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
  glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
  // GLFW rejects sizes below 1, so a request for 0 by 0 becomes 1 by 1.
  window->window_ = glfwCreateWindow(std::max(options.width, 1), std::max(options.height, 1),
                                     options.title.c_str(), nullptr, nullptr);
  if (window->window_ == nullptr) return std::unexpected(Error{"glfwCreateWindow failed"});
  window->install_callbacks();
  if (auto ok = window->create_surface(); !ok) return std::unexpected(ok.error());
  VkDevice device = renderer.context()->device();
  VkSemaphoreCreateInfo semaphore_info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
  // One semaphore per frame slot, not per image: vkAcquireNextImageKHR needs its semaphore before
  // the image index is known.
  for (std::uint32_t i = 0; i < Renderer::frames_in_flight; ++i) {
    VkSemaphore semaphore = VK_NULL_HANDLE;
    if (auto ok = check(vkCreateSemaphore(device, &semaphore_info, nullptr, &semaphore),
                        "vkCreateSemaphore");
        !ok) {
      return std::unexpected(ok.error());
    }
    window->image_acquired_.push_back(semaphore);
  }
  if (auto ok = window->create_swapchain(); !ok) return std::unexpected(ok.error());
  return window;
}

// Teardown runs against the order of creation: the GPU goes idle first, then the swapchain goes
// before its surface and the surface before the GLFW window. The glfw_ member is released after
// this body, so GLFW is still initialised for the calls here.
Window::~Window() {
  (void)renderer_.finish();
  vkQueueWaitIdle(renderer_.context()->queue());  // presentation holds semaphores too
  destroy_swapchain_targets();
  const auto& context = renderer_.context();
  for (VkSemaphore semaphore : image_acquired_) {
    vkDestroySemaphore(context->device(), semaphore, nullptr);
  }
  if (swapchain_ != VK_NULL_HANDLE) vkDestroySwapchainKHR(context->device(), swapchain_, nullptr);
  if (surface_ != VK_NULL_HANDLE) vkDestroySurfaceKHR(context->instance(), surface_, nullptr);
  if (window_ != nullptr) glfwDestroyWindow(window_);
  if (cursor_ != nullptr) glfwDestroyCursor(cursor_);
}

// GLFW takes plain function pointers, so the lambdas capture nothing and find their Window through
// owner(). They only record what happened; the work follows in poll_events() and acquire().
void Window::install_callbacks() {
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
    owner(w)->events_.push_back(KeyEvent{key, scancode, action, mods});
  });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
    owner(w)->events_.push_back(MouseButtonEvent{button, action, mods});
  });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
    owner(w)->events_.push_back(CursorMovedEvent{x, y});
  });
  glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) {
    owner(w)->events_.push_back(ScrollEvent{dx, dy});
  });
  glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int codepoint) {
    owner(w)->events_.push_back(CharacterEvent{static_cast<char32_t>(codepoint)});
  });
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
    owner(w)->events_.push_back(ResizedEvent{width, height});
    // Rebuilding waits for the GPU, so it is left to acquire(). Several resizes between two frames
    // then cost one rebuild.
    owner(w)->swapchain_stale_ = true;
  });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
    owner(w)->events_.push_back(FocusEvent{focused == GLFW_TRUE});
  });
  glfwSetWindowCloseCallback(
      window_, [](GLFWwindow* w) { owner(w)->events_.push_back(CloseRequestedEvent{}); });
}

std::vector<WindowEvent> Window::poll_events() {
  // GLFW serves all its windows here, so this call may also queue events in other Window objects,
  // to be collected by their own poll_events().
  glfwPollEvents();
  return std::exchange(events_, {});
}

bool Window::close_requested() const {
  return glfwWindowShouldClose(window_) == GLFW_TRUE;
}

// The size is in pixels, which can differ from the screen coordinates of set_size(). A zero side
// tells acquire() that there is nothing to draw to.
VkExtent2D Window::framebuffer_size() const {
  int width = 0, height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  return {static_cast<std::uint32_t>(std::max(width, 0)),
          static_cast<std::uint32_t>(std::max(height, 0))};
}

std::vector<MonitorInfo> Window::monitors() {
  int count = 0;
  GLFWmonitor** list = glfwGetMonitors(&count);
  std::vector<MonitorInfo> monitors;
  for (int i = 0; i < count; ++i) {
    MonitorInfo info;
    const char* name = glfwGetMonitorName(list[i]);
    info.name = name != nullptr ? name : "";
    glfwGetMonitorWorkarea(list[i], &info.x, &info.y, &info.width, &info.height);
    // The work area leaves out taskbars and is only the fallback. If the video mode is known, the
    // full monitor replaces it: a work area of 1920 by 1040 on a 1920 by 1080 mode ends as 1920 by
    // 1080, so borderless fullscreen covers the taskbar as well.
    if (const GLFWvidmode* mode = glfwGetVideoMode(list[i])) {
      glfwGetMonitorPos(list[i], &info.x, &info.y);
      info.width = mode->width;
      info.height = mode->height;
    }
    monitors.push_back(std::move(info));
  }
  return monitors;
}

void Window::set_title(const std::string& title) {
  glfwSetWindowTitle(window_, title.c_str());
}

void Window::set_position(int x, int y) {
  glfwSetWindowPos(window_, x, y);
}

std::pair<int, int> Window::position() const {
  int x = 0, y = 0;
  glfwGetWindowPos(window_, &x, &y);
  return {x, y};
}

void Window::set_size(int width, int height) {
  glfwSetWindowSize(window_, std::max(width, 1), std::max(height, 1));
}

// An empty monitor means windowed mode. The position to return to is remembered here, but the size
// is not, so the caller passes it; if the window is already windowed, that size is ignored and
// nothing changes.
void Window::set_borderless_fullscreen(const std::optional<MonitorInfo>& monitor,
                                       std::pair<int, int> windowed_size) {
  if (!monitor) {
    if (borderless_) {
      glfwSetWindowAttrib(window_, GLFW_DECORATED, GLFW_TRUE);
      set_position(windowed_position_.first, windowed_position_.second);
      set_size(windowed_size.first, windowed_size.second);
      borderless_ = false;
    }
    return;
  }
  // Saved only on the way in from windowed mode. Going from one monitor to another while
  // borderless would otherwise overwrite it with the first monitor's corner.
  if (!borderless_) windowed_position_ = position();
  glfwSetWindowAttrib(window_, GLFW_DECORATED, GLFW_FALSE);
  set_position(monitor->x, monitor->y);
  set_size(monitor->width, monitor->height);
  borderless_ = true;
}

float Window::content_scale() const {
  float x = 1.0f, y = 1.0f;
  glfwGetWindowContentScale(window_, &x, &y);
  // Only the horizontal scale is reported.
  return x;
}

void Window::set_cursor_position(double x, double y) {
  glfwSetCursorPos(window_, x, y);
}

std::pair<double, double> Window::cursor_position() const {
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(window_, &x, &y);
  return {x, y};
}

void Window::set_cursor_visible(bool visible) {
  glfwSetInputMode(window_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void Window::set_cursor_icon(CursorIcon icon) {
  // The initial value also covers an icon outside the listed cases.
  int shape = GLFW_ARROW_CURSOR;
  switch (icon) {
    case CursorIcon::Arrow:
      shape = GLFW_ARROW_CURSOR;
      break;
    case CursorIcon::Text:
      shape = GLFW_IBEAM_CURSOR;
      break;
    case CursorIcon::Crosshair:
      shape = GLFW_CROSSHAIR_CURSOR;
      break;
    case CursorIcon::Hand:
      shape = GLFW_HAND_CURSOR;
      break;
    case CursorIcon::ResizeHorizontal:
      shape = GLFW_HRESIZE_CURSOR;
      break;
    case CursorIcon::ResizeVertical:
      shape = GLFW_VRESIZE_CURSOR;
      break;
  }
  GLFWcursor* cursor = glfwCreateStandardCursor(shape);
  // The new cursor is set before the old one is destroyed, so the window never refers to a
  // destroyed cursor. If creation gave null, GLFW shows the default arrow and cursor_ holds
  // nothing to free.
  glfwSetCursor(window_, cursor);
  if (cursor_ != nullptr) glfwDestroyCursor(cursor_);
  cursor_ = cursor;
}

Result<void> Window::create_surface() {
  const auto& context = renderer_.context();
  if (auto ok = check(glfwCreateWindowSurface(context->instance(), window_, nullptr, &surface_),
                      "glfwCreateWindowSurface");
      !ok) {
    return ok;
  }
  VkBool32 supported = VK_FALSE;
  // Presentation support depends on the queue family and the surface together, so it can be tested
  // only now. On refusal surface_ is already set and the destructor frees it.
  vkGetPhysicalDeviceSurfaceSupportKHR(context->physical_device(), context->queue_family(),
                                       surface_, &supported);
  if (!supported) {
    return std::unexpected(Error{"the renderer's queue cannot present to this window"});
  }
  return {};
}

// The caller must first make sure that neither the GPU nor presentation still uses these objects.
// Both lists are indexed by swapchain image, so they are emptied together.
void Window::destroy_swapchain_targets() {
  targets_.clear();
  for (VkSemaphore semaphore : image_rendered_) {
    vkDestroySemaphore(renderer_.context()->device(), semaphore, nullptr);
  }
  image_rendered_.clear();
}

// Serves both the first creation and each replacement. The new swapchain is made while the old one
// still exists, then the GPU is drained, and only then are the old targets, semaphores and
// swapchain destroyed. acquire() calls this only while no image is held, so no saved index can
// refer to the old images.
Result<void> Window::create_swapchain() {
  const auto& context = renderer_.context();
  VkPhysicalDevice physical = context->physical_device();
  VkDevice device = context->device();
  VkSurfaceCapabilitiesKHR caps;
  if (auto ok = check(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical, surface_, &caps),
                      "vkGetPhysicalDeviceSurfaceCapabilitiesKHR");
      !ok) {
    return ok;
  }
  std::uint32_t count = 0;
  vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface_, &count, nullptr);
  std::vector<VkSurfaceFormatKHR> formats(count);
  vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface_, &count, formats.data());
  // The format has to equal the one draw() validates content against, so there is no fallback. The
  // colour space is taken from the same entry, as Vulkan accepts only the listed pairs.
  auto format = std::ranges::find_if(
      formats, [](const auto& f) { return f.format == Renderer::target_format; });
  if (format == formats.end()) {
    return std::unexpected(Error{"the window surface does not offer B8G8R8A8_SRGB"});
  }
  vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface_, &count, nullptr);
  std::vector<VkPresentModeKHR> modes(count);
  vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface_, &count, modes.data());
  // FIFO is the one mode Vulkan guarantees, so it needs no lookup. Without vsync, mailbox is tried
  // before immediate because it does not tear.
  VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
  if (!vsync_) {
    for (VkPresentModeKHR fast : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
      if (std::ranges::find(modes, fast) != modes.end()) {
        mode = fast;
        break;
      }
    }
  }
  VkExtent2D extent = caps.currentExtent;
  // The maximum value means that the surface takes its size from the swapchain. The framebuffer
  // size is then used within the limits: a width of 5000 with a maximum of 4096 gives 4096.
  if (extent.width == std::numeric_limits<std::uint32_t>::max()) {
    VkExtent2D size = framebuffer_size();
    extent.width = std::clamp(size.width, caps.minImageExtent.width, caps.maxImageExtent.width);
    extent.height = std::clamp(size.height, caps.minImageExtent.height, caps.maxImageExtent.height);
  }
  // One image above the minimum makes it less likely that acquiring waits for the driver. A
  // maximum of 0 means no limit: minimum 2 and maximum 0 give 3 images, minimum 2 and maximum 2
  // give 2.
  std::uint32_t images = caps.minImageCount + 1;
  if (caps.maxImageCount != 0) images = std::min(images, caps.maxImageCount);
  VkCompositeAlphaFlagBitsKHR alpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
  for (VkCompositeAlphaFlagBitsKHR candidate :
       {VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
        VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR, VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR}) {
    // Opaque comes first so that the desktop does not show through; the others are for surfaces
    // that do not offer it.
    if (caps.supportedCompositeAlpha & candidate) {
      alpha = candidate;
      break;
    }
  }
  VkImageUsageFlags usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  if (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT) {
    usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;  // lets tests read frames back
  }

  VkSwapchainCreateInfoKHR info{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
  info.surface = surface_;
  info.minImageCount = images;
  info.imageFormat = format->format;
  info.imageColorSpace = format->colorSpace;
  info.imageExtent = extent;
  info.imageArrayLayers = 1;
  info.imageUsage = usage;
  info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.preTransform = caps.currentTransform;
  info.compositeAlpha = alpha;
  info.presentMode = mode;
  info.clipped = VK_TRUE;
  // Null on first creation. Passing the old swapchain retires it, but it must still be destroyed
  // below.
  info.oldSwapchain = swapchain_;
  VkSwapchainKHR swapchain = VK_NULL_HANDLE;
  if (auto ok =
          check(vkCreateSwapchainKHR(device, &info, nullptr, &swapchain), "vkCreateSwapchainKHR");
      !ok) {
    return ok;
  }
  // A frame being recorded has nothing of this window yet (its image is acquired before any pass
  // is recorded), so it stays open while the old swapchain goes.
  if (auto ok = renderer_.wait_for_submitted(); !ok) return ok;
  // Fences cover the frames; presentation still holds their semaphores until the queue idles.
  if (auto ok = check(vkQueueWaitIdle(context->queue()), "vkQueueWaitIdle"); !ok) return ok;
  // The targets wrap images that belong to the old swapchain, so they go before it.
  destroy_swapchain_targets();
  if (swapchain_ != VK_NULL_HANDLE) vkDestroySwapchainKHR(device, swapchain_, nullptr);
  swapchain_ = swapchain;
  extent_ = extent;

  // The driver may make more images than minImageCount asked for, so the count is queried again.
  vkGetSwapchainImagesKHR(device, swapchain_, &count, nullptr);
  std::vector<VkImage> swapchain_images(count);
  vkGetSwapchainImagesKHR(device, swapchain_, &count, swapchain_images.data());
  VkSemaphoreCreateInfo semaphore_info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
  for (VkImage image : swapchain_images) {
    // Images must be in the PRESENT_SRC layout when they are presented.
    auto target = renderer_.wrap_external_image(
        {image, format->format, extent, 1, 0, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR});
    if (!target) return std::unexpected(target.error());
    targets_.push_back(std::move(*target));
    VkSemaphore semaphore = VK_NULL_HANDLE;
    if (auto ok = check(vkCreateSemaphore(device, &semaphore_info, nullptr, &semaphore),
                        "vkCreateSemaphore");
        !ok) {
      return ok;
    }
    // One semaphore per image, not per frame slot: presentation gives no fence, and a semaphore it
    // waited on is known to be free only once the same image has been acquired again.
    image_rendered_.push_back(semaphore);
  }
  // Cleared only here, so a rebuild that fails leaves the flag set and the next acquire() tries
  // again.
  swapchain_stale_ = false;
  return {};
}

// Gives the target to draw to in this frame, and the same one on repeated calls until present(). A
// null target without an error means that the frame should be skipped.
Result<RenderTarget*> Window::acquire() {
  if (acquired_) return targets_[*acquired_].get();
  VkExtent2D size = framebuffer_size();
  if (size.width == 0 || size.height == 0) return nullptr;  // minimised
  if (swapchain_stale_) {
    if (auto ok = create_swapchain(); !ok) return std::unexpected(ok.error());
  }
  if (auto ok = renderer_.begin_frame(); !ok) return std::unexpected(ok.error());
  VkDevice device = renderer_.context()->device();
  // Kept so that image_acquired() names the very semaphore signalled here.
  acquired_slot_ = renderer_.frame_slot();
  std::uint32_t index = 0;
  VkResult result =
      vkAcquireNextImageKHR(device, swapchain_, std::numeric_limits<std::uint64_t>::max(),
                            image_acquired_[acquired_slot_], VK_NULL_HANDLE, &index);
  if (result == VK_ERROR_OUT_OF_DATE_KHR) {
    swapchain_stale_ = true;  // this frame is skipped; the next one gets a new swapchain
    return nullptr;
  }
  // A suboptimal result still hands over an image and signals the semaphore, so the frame goes on.
  // present() flags the swapchain if it gets the same result.
  if (result != VK_SUBOPTIMAL_KHR) {
    if (auto ok = check(result, "vkAcquireNextImageKHR"); !ok) return std::unexpected(ok.error());
  }
  acquired_ = index;
  return targets_[index].get();
}

VkSemaphore Window::image_acquired() const {
  return acquired_ ? image_acquired_[acquired_slot_] : VK_NULL_HANDLE;
}

// Indexed by image, whereas image_acquired() is indexed by frame slot. Both return null while no
// image is held.
VkSemaphore Window::image_rendered() const {
  return acquired_ ? image_rendered_[*acquired_] : VK_NULL_HANDLE;
}

Result<void> Window::present() {
  if (!acquired_) return {};
  // Cleared before the call, so the next acquire() takes a new image whatever the result. From
  // here image_rendered() would return null, hence the direct lookup by index below.
  const std::uint32_t index = *std::exchange(acquired_, std::nullopt);
  VkPresentInfoKHR present{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
  present.waitSemaphoreCount = 1;
  present.pWaitSemaphores = &image_rendered_[index];
  present.swapchainCount = 1;
  present.pSwapchains = &swapchain_;
  present.pImageIndices = &index;
  VkResult result = vkQueuePresentKHR(renderer_.context()->queue(), &present);
  // Neither result is an error for the caller: the next acquire() rebuilds the swapchain.
  if (result == VK_ERROR_OUT_OF_DATE_KHR || result == VK_SUBOPTIMAL_KHR) {
    swapchain_stale_ = true;
    return {};
  }
  return check(result, "vkQueuePresentKHR");
}

Result<void> Window::draw(const FrameContent& content) {
  // Checked before acquire(), so refused content takes no image and opens no frame.
  if (auto ok = Renderer::validate(content, Renderer::target_format); !ok) return ok;
  auto target = acquire();
  if (!target) return std::unexpected(target.error());
  if (*target == nullptr) return {};
  // A recording error is held back until the frame has been ended and presented. Returning at once
  // would leave the image acquired and the frame open.
  auto recorded = renderer_.record(**target, content);
  // Both must be read before present(), which drops the image index they depend on. They are
  // locals because the spans below point at them.
  const VkSemaphore wait = image_acquired();
  const VkSemaphore signal = image_rendered();
  auto submitted = renderer_.end_frame({std::span(&wait, 1), std::span(&signal, 1)});
  auto presented = present();
  // The earliest failure is reported first, as later ones may only follow from it.
  if (!recorded) return recorded;
  if (!submitted) return submitted;
  return presented;
}
}  // namespace renderer
