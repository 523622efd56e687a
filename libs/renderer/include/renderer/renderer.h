#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <vulkan/vulkan.h>

#include "renderer/error.h"
#include "renderer/frame.h"
#include "renderer/gpu_context.h"
#include "renderer/image.h"
#include "renderer/material.h"
#include "renderer/mesh.h"
#include "renderer/render_target.h"
#include "renderer/texture.h"

namespace renderer {

namespace detail {
class PipelineLibrary;
class FrameSlot;
class GpuImage;
}  // namespace detail

class UiContext;
class StreamedFrame;

// Semaphores a frame's one submission waits for before it writes colour images, and signals when
// it is done (the image-acquired and ready-to-present semaphores of every window it draws into).
struct FrameSync {
  std::span<const VkSemaphore> wait;
  std::span<const VkSemaphore> signal;
};

// Draws frames into render targets on one GpuContext. Single-threaded: call it from the thread
// that owns the queue. A frame is begun once, gets every pass (each target, each camera) recorded
// into its one command buffer and is submitted once by end_frame. Up to `frames_in_flight` frames
// run on the GPU while the next is recorded; uploads and new meshes go into the frame being
// recorded, ahead of its drawing.
class Renderer {
 public:
  static constexpr std::uint32_t frames_in_flight = 2;
  // Colour format of the renderer's own targets and windows: sRGB, encoded on write.
  static constexpr VkFormat target_format = VK_FORMAT_B8G8R8A8_SRGB;

  static Result<std::unique_ptr<Renderer>> create(std::shared_ptr<GpuContext> context);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();  // waits for the frames in flight

  const std::shared_ptr<GpuContext>& context() const { return context_; }

  // Textures in R8G8B8A8 or B8G8R8A8 (unorm or sRGB) or linear R16G16B16A16_SFLOAT (high
  // dynamic range); a new texture is transparent black.
  Result<std::shared_ptr<Texture>> create_texture(std::uint32_t width, std::uint32_t height,
                                                  VkFormat format = VK_FORMAT_R8G8B8A8_UNORM,
                                                  TextureAlpha alpha = TextureAlpha::stored);
  // A texture sampled in place from host memory (GpuContext::imports_host_memory()): a linear
  // B8G8R8A8_UNORM image bound to the memory, sampled through a B8G8R8A8_SRGB view whose alpha
  // is one. Refilled by whoever writes the memory; upload refuses it.
  Result<std::shared_ptr<Texture>> wrap_host_pixels(HostPixels pixels);
  Result<std::shared_ptr<Texture>> create_texture(const PixelData& pixels,
                                                  VkFormat format = VK_FORMAT_R8G8B8A8_UNORM);
  // New contents for a texture; a different size replaces its image (keeping its alpha).
  Result<void> upload(Texture& texture, const PixelData& pixels);
  // The same straight from a streamed frame's buffer, with no copy by the CPU.
  Result<void> upload(Texture& texture, const StreamedFrame& frame);

  Result<std::shared_ptr<Mesh>> create_mesh(const MeshData& data);
  // New contents for a mesh: its buffers are refilled in place while they are large enough.
  Result<void> upload(Mesh& mesh, const MeshData& data);

  // R8G8B8A8 or B8G8R8A8, unorm or sRGB.
  Result<std::shared_ptr<RenderTarget>> create_offscreen_target(std::uint32_t width,
                                                                std::uint32_t height,
                                                                VkFormat format = target_format);
  Result<std::shared_ptr<RenderTarget>> wrap_external_image(const ExternalImage& external);
  // A target that draws into the texture's image (left ready for sampling); a refill of another
  // size gives the texture a new image, which needs a new target.
  Result<std::shared_ptr<RenderTarget>> texture_target(const std::shared_ptr<Texture>& texture);

  // Whether `content` can be drawn into a target of `format` (checked before a window's image
  // is acquired, so that a refused frame holds no image).
  static Result<void> validate(const FrameContent& content, VkFormat format);
  // Records one pass into the frame being recorded (beginning it when needed).
  Result<void> record(RenderTarget& target, const FrameContent& content);
  // Submits the frame with everything recorded into it; does not wait for the GPU.
  Result<void> end_frame(const FrameSync& sync = {});
  // A frame of one pass: begin, record, end.
  Result<void> render(RenderTarget& target, const FrameContent& content);
  // Waits for everything drawn into the target so far and copies its colour image out.
  Result<Image> read_back(RenderTarget& target);
  // Submits what was recorded and waits until the GPU is done with all of it.
  Result<void> finish();
  // Waits until the GPU is done with every submitted frame; the frame being recorded stays open.
  Result<void> wait_for_submitted();

  // The slot of the frame being recorded (0 .. frames_in_flight - 1). When a frame begins in a
  // slot, the slot's previous frame has finished on the GPU.
  std::uint32_t frame_slot() const { return slot_index_; }
  // Waits for the slot's previous frame and starts recording; nothing while a frame is recorded.
  Result<void> begin_frame();
  bool recording() const { return recording_; }
  // Queue submissions so far (one per frame).
  std::uint64_t submissions() const { return submissions_; }

  // Whether the pipelines for targets of `format` exist (they are built on the first pass that
  // draws into such a target).
  bool has_pipelines(VkFormat format) const;
  // A material whose pipelines are built with the others on a format's first pass; a material
  // drawn without being added gets its pipeline when it is first drawn.
  void add_material(std::shared_ptr<const MaterialPipeline> material);

  // For the ImGui Vulkan back end: a render pass compatible with every target of `format`.
  Result<VkRenderPass> ui_render_pass(VkFormat format);
  // Runs commands in the frame being recorded, outside any render pass.
  Result<VkCommandBuffer> frame_commands();

 private:
  explicit Renderer(std::shared_ptr<GpuContext> context);
  Result<void> initialise();
  Result<void> submit(const FrameSync& sync);
  // Fills a mapped texture's texels directly; false when it is not mapped or a frame holds it.
  bool write_in_place(Texture& texture, const PixelData& pixels);
  Result<void> fit_texture(Texture& texture, std::uint32_t width, std::uint32_t height);
  void copy_into_texture(Texture& texture, VkBuffer source, VkDeviceSize offset);
  Result<void> record_scene(RenderTarget& target, const FrameContent& content);
  Result<void> draw_meshes(const FrameContent& content, const RenderTarget& target);
  Result<void> draw_grid(const FrameContent& content, const GridSettings& grid, VkFormat format);
  Result<void> draw_lines(const FrameContent& content, VkFormat format);
  Result<VkDescriptorSet> material_set(const Material& material);
  detail::FrameSlot& slot() { return *slots_[slot_index_]; }

  std::shared_ptr<GpuContext> context_;
  std::unique_ptr<detail::PipelineLibrary> pipelines_;
  std::array<std::unique_ptr<detail::FrameSlot>, frames_in_flight> slots_;
  std::uint32_t slot_index_ = 0;
  bool recording_ = false;
  std::uint64_t submissions_ = 0;
  std::vector<VkPipelineStageFlags> wait_stages_;
  VkSampler sampler_ = VK_NULL_HANDLE;
  std::shared_ptr<Texture> fallback_texture_;
};

}  // namespace renderer
