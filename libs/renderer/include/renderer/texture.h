#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include <vulkan/vulkan.h>

namespace renderer {

namespace detail {
class GpuImage;
}

// Pixels for a texture: rows from the top, tightly packed, in the texture's format: 4 bytes per
// texel (R8G8B8A8 or B8G8R8A8, unorm or sRGB) or 8 (R16G16B16A16_SFLOAT).
struct PixelData {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::byte> bytes;
};

// What a texture's sampling reads as alpha.
enum class TextureAlpha { stored, opaque };

// Pixels in memory of someone else's that the GPU samples in place: B8G8R8A8 rows of width * 4
// bytes from the top, the fourth byte ignored (sampled as opaque), sRGB encoded. `pointer` and
// `size` (the whole allocation) are aligned to GpuContext::host_pointer_alignment(). `owner`
// keeps the memory alive until the last frame in flight that samples it is done.
struct HostPixels {
  void* pointer = nullptr;
  std::size_t size = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::shared_ptr<const void> owner;
};

// A sampled 2-D texture. Made and refilled by the Renderer; a refill of another size replaces
// the image underneath while frames still in flight keep the old one.
class Texture {
 public:
  VkFormat format() const { return format_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // Sampled in place from host memory; its owner fills it, never the renderer.
  bool on_host_memory() const { return on_host_memory_; }

 private:
  friend class Renderer;
  friend class RenderTarget;
  VkFormat format_ = VK_FORMAT_UNDEFINED;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  bool on_host_memory_ = false;
  std::shared_ptr<detail::GpuImage> image_;
};

}  // namespace renderer
