#pragma once

#include <memory>
#include <vector>

#include <imgui.h>
#include <vulkan/vulkan.h>

#include "renderer/error.h"
#include "renderer/ui_font.h"
#include "renderer/ui_font_cache.h"
#include "renderer/ui_font_loader.h"

struct GLFWwindow;

namespace renderer {

class Renderer;

struct UiOptions {
  // Input through ImGui's GLFW back end; without a window the caller feeds ImGuiIO itself.
  GLFWwindow* window = nullptr;
  // Drawing through ImGui's Vulkan back end; without a renderer the UI is built but not drawn.
  Renderer* renderer = nullptr;
  ImVec2 display_size{1280.0f, 720.0f};  // without a window
  float font_size = 16.0f;
  // When given, the fonts loaded instead, one per size (the first is the default font).
  std::vector<float> font_sizes;
  // Where the built font atlas is kept between starts; none: built every time.
  std::optional<std::filesystem::path> font_cache = default_ui_font_cache();
  // When given, the fonts are taken from it (loaded at its own sizes while the caller went on)
  // instead of being loaded here.
  UiFontAtlasLoader* fonts = nullptr;
  // The colour format of the targets the UI is drawn on. ImGui's colours are sRGB-encoded: on
  // an sRGB target they are decoded first, so that the target's encoding gives them back.
  VkFormat target_format = VK_FORMAT_B8G8R8A8_SRGB;
};

// One ImGui context with its fonts and back ends. Build a frame between new_frame() and
// end_frame(), then hand the context to FrameContent::ui to draw it on top of the scene.
class UiContext {
 public:
  // The new context is the current one (ImGui's GLFW callbacks act on the current context); a
  // failure leaves the caller's current context.
  static Result<std::unique_ptr<UiContext>> create(const UiOptions& options);
  UiContext(const UiContext&) = delete;
  UiContext& operator=(const UiContext&) = delete;
  // Leaves no context current when this one was, else the current one.
  ~UiContext();

  ImGuiContext* imgui() const { return context_; }
  VkFormat target_format() const { return target_format_; }
  ImGuiIO& io() const;

  // Makes the context current and starts a frame.
  void new_frame(float delta_seconds);
  // Ends the frame; its draw data is what record() draws.
  void end_frame();
  // Whether the UI holds the pointer or the keyboard (then the scene should ignore them).
  bool wants_pointer() const;
  bool wants_keyboard() const;

  // Draws the last ended frame, once, inside the current render pass (called by the Renderer).
  void record(VkCommandBuffer commands);

 private:
  UiContext() = default;
  Result<void> initialise_vulkan(Renderer& renderer);

  UiFontAtlas atlas_;  // the context's, which it outlives
  ImGuiContext* context_ = nullptr;
  Renderer* renderer_ = nullptr;
  VkFormat target_format_ = VK_FORMAT_B8G8R8A8_SRGB;
  VkDescriptorPool descriptor_pool_ = VK_NULL_HANDLE;
  bool glfw_backend_ = false;
  bool vulkan_backend_ = false;
  bool frame_ended_ = false;
};

}  // namespace renderer
