/*
 * Turns pixels, vertices and images into textures, meshes and render targets, and runs the ring of
 * frame slots that GPU work is recorded in. Whatever records commands first goes through
 * begin_frame, which opens the current slot once; submit ends it, queues it and moves to the next
 * slot. Images in use and buffers being replaced are handed to the slot with keep_alive, so older
 * frames keep what they refer to. The copies and clears recorded here are valid only outside a
 * render pass. read_back and finish submit an open frame early and block until the GPU is done.
 */
#include "renderer/renderer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <fmt/core.h>

#include "frame_slot.h"
#include "gpu_objects.h"
#include "pipelines.h"
#include "renderer/frame_stream.h"

namespace renderer {
namespace {

// Also the gate for offscreen targets and for read_back, which counts on four bytes per pixel; a
// format added here must keep that size.
bool is_four_byte_color(VkFormat format) {
  switch (format) {
    case VK_FORMAT_R8G8B8A8_UNORM:
    case VK_FORMAT_R8G8B8A8_SRGB:
    case VK_FORMAT_B8G8R8A8_UNORM:
    case VK_FORMAT_B8G8R8A8_SRGB:
      return true;
    default:
      return false;
  }
}

// Bytes per texel of a texture format; 0 for one textures are not made in.
std::size_t texel_size(VkFormat format) {
  // Half-float texels take 8 bytes, so a 2x2 image is 2 * 2 * 8 = 32 bytes, against 16 for the
  // 8-bit formats.
  if (format == VK_FORMAT_R16G16B16A16_SFLOAT) return 8;
  return is_four_byte_color(format) ? 4 : 0;
}

// Tells read_back which targets need red and blue swapped.
bool is_bgra(VkFormat format) {
  return format == VK_FORMAT_B8G8R8A8_UNORM || format == VK_FORMAT_B8G8R8A8_SRGB;
}

// Every texture can also be drawn into (a render texture) and read back.
constexpr VkImageUsageFlags texture_usage =
    VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
    VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;

// A texture's image: on a device whose memory is the host's, a mapped linear one that uploads
// write in place when no frame holds it, else an optimal one filled by copies.
Result<std::shared_ptr<detail::GpuImage>> texture_image(
    const std::shared_ptr<GpuContext>& context, const detail::ImageDescription& description) {
  // A software device gains nothing from copying through staging memory. If the mapped image
  // cannot be made, its error is dropped and the ordinary path below is tried.
  if (context->properties().deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) {
    if (auto mapped = detail::GpuImage::create_mapped(context, description)) return mapped;
  }
  return detail::GpuImage::create(context, description);
}

// The layout a texture is sampled in between uploads; host writes need the general layout.
VkImageLayout resting_layout(const detail::GpuImage& image) {
  // The mapping tells the two kinds of image apart. write_in_place accepts the general layout
  // only, so a mapped image must come back to it after each copy.
  return image.mapped() != nullptr ? VK_IMAGE_LAYOUT_GENERAL
                                   : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
}

// The limit itself is allowed and zero is not. Running this before an image is created turns an
// invalid Vulkan call into an error with the numbers in it.
Result<void> check_size(const GpuContext& context, std::uint32_t width, std::uint32_t height) {
  std::uint32_t limit = context.properties().limits.maxImageDimension2D;
  if (width == 0 || height == 0 || width > limit || height > limit) {
    return std::unexpected(Error{
        fmt::format("image size {}x{} is outside 1x1 .. {}x{}", width, height, limit, limit)});
  }
  return {};
}

}  // namespace

Renderer::Renderer(std::shared_ptr<GpuContext> context) : context_(std::move(context)) {}

// When initialise fails, the half-built renderer is destroyed on return, so the destructor has to
// cope with slots and a sampler that were not made.
Result<std::unique_ptr<Renderer>> Renderer::create(std::shared_ptr<GpuContext> context) {
  if (!context) return std::unexpected(Error{"a renderer needs a GPU context"});
  std::unique_ptr<Renderer> renderer(new Renderer(std::move(context)));
  if (auto ok = renderer->initialise(); !ok) return std::unexpected(ok.error());
  return renderer;
}

// The order matters: the fallback texture at the end records commands, and for that the slots must
// exist.
Result<void> Renderer::initialise() {
  auto library = detail::PipelineLibrary::create(context_);
  if (!library) return std::unexpected(library.error());
  pipelines_ = std::move(*library);
  for (auto& slot : slots_) {
    auto made = detail::FrameSlot::create(context_);
    if (!made) return std::unexpected(made.error());
    slot = std::move(*made);
  }
  VkSamplerCreateInfo sampler{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
  sampler.magFilter = VK_FILTER_LINEAR;
  sampler.minFilter = VK_FILTER_LINEAR;
  sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
  // Clamping stops linear filtering at one edge from mixing in texels of the opposite edge.
  sampler.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  sampler.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  sampler.minLod = 0.0f;
  sampler.maxLod = 32.0f;
  sampler.maxAnisotropy = 1.0f;
  if (auto ok = check(vkCreateSampler(context_->device(), &sampler, nullptr, &sampler_),
                      "vkCreateSampler");
      !ok) {
    return ok;
  }
  const std::byte white[4] = {std::byte{255}, std::byte{255}, std::byte{255}, std::byte{255}};
  // One opaque white texel. Creating it opens a frame that is not submitted here, so its clear and
  // upload go to the GPU together with whatever is recorded first.
  auto fallback = create_texture(PixelData{1, 1, white});
  if (!fallback) return std::unexpected(fallback.error());
  fallback_texture_ = std::move(*fallback);
  return {};
}

// Waits for the GPU before anything is released, since submitted commands may still refer to the
// objects below. The library goes last, and context_ stays valid until the body has ended.
Renderer::~Renderer() {
  (void)finish();
  fallback_texture_.reset();
  for (auto& slot : slots_)
    slot.reset();
  if (sampler_ != VK_NULL_HANDLE) vkDestroySampler(context_->device(), sampler_, nullptr);
  pipelines_.reset();
}

// Can be called any number of times per frame; once a frame is open it does nothing. recording_ is
// set after the slot has begun, so a failure leaves no frame open.
Result<void> Renderer::begin_frame() {
  if (recording_) return {};
  if (auto ok = slot().begin(); !ok) return ok;
  recording_ = true;
  return {};
}

// Opens a frame if needed. The command buffer belongs to the current slot, so the handle must not
// be used for recording after submit or read_back.
Result<VkCommandBuffer> Renderer::frame_commands() {
  if (auto ok = begin_frame(); !ok) return std::unexpected(ok.error());
  return slot().commands();
}

// Ends the current frame and queues it. After this, slot() means the next slot, so a caller that
// needs this frame's fence or staging memory has to fetch it beforehand.
Result<void> Renderer::submit(const FrameSync& sync) {
  VkCommandBuffer commands = slot().commands();
  // Cleared first, so that a frame whose end or submission fails is not submitted a second time by
  // finish.
  recording_ = false;
  if (auto ok = check(vkEndCommandBuffer(commands), "vkEndCommandBuffer"); !ok) return ok;
  VkFence fence = slot().fence();
  // The reset comes after the commands have ended: if that fails, no work is queued, and a wait on
  // a reset fence without work behind it would not return.
  vkResetFences(context_->device(), 1, &fence);
  // Vulkan wants one stage per wait semaphore. The list only grows and its entries are equal, so a
  // length left over from an earlier frame does no harm. Waiting at colour output lets vertex work
  // start before the semaphore is signalled.
  wait_stages_.resize(std::max(wait_stages_.size(), sync.wait.size()),
                      VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
  VkSubmitInfo info{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  info.waitSemaphoreCount = static_cast<std::uint32_t>(sync.wait.size());
  info.pWaitSemaphores = sync.wait.data();
  info.pWaitDstStageMask = wait_stages_.data();
  info.commandBufferCount = 1;
  info.pCommandBuffers = &commands;
  info.signalSemaphoreCount = static_cast<std::uint32_t>(sync.signal.size());
  info.pSignalSemaphores = sync.signal.data();
  // The slots are used in turn; with two of them the index runs 0, 1, 0.
  slot_index_ = (slot_index_ + 1) % frames_in_flight;
  ++submissions_;
  return check(vkQueueSubmit(context_->queue(), 1, &info, fence), "vkQueueSubmit");
}

// An open frame is submitted without semaphores, incomplete or not, and then everything in flight
// is waited for. Afterwards no frame is open.
Result<void> Renderer::finish() {
  if (recording_) {
    if (auto ok = submit({}); !ok) return ok;
  }
  return wait_for_submitted();
}

Result<void> Renderer::wait_for_submitted() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    auto& slot = slots_[i];
    // Slots are missing when initialise failed before reaching them and the destructor ends up
    // here.
    if (!slot) continue;
    VkFence fence = slot->fence();
    // There is no time limit: the call blocks until the slot's last submission is done.
    if (auto ok = check(vkWaitForFences(context_->device(), 1, &fence, VK_TRUE,
                                        std::numeric_limits<std::uint64_t>::max()),
                        "waiting for the GPU");
        !ok) {
      return ok;
    }
    // What the recording slot keeps belongs to commands not yet submitted, so the wait says
    // nothing about it and it must stay.
    if (!(recording_ && i == slot_index_)) slot->release_kept();
  }
  return {};
}

// The new texture starts out transparent black and can be sampled without an upload. Format and
// size are checked before a frame is opened, so bad arguments have no side effect.
Result<std::shared_ptr<Texture>> Renderer::create_texture(std::uint32_t width, std::uint32_t height,
                                                          VkFormat format, TextureAlpha alpha) {
  if (texel_size(format) == 0) {
    return std::unexpected(Error{fmt::format("texture format {} is not supported", int(format))});
  }
  if (auto ok = check_size(*context_, width, height); !ok) return std::unexpected(ok.error());
  if (auto ok = begin_frame(); !ok) return std::unexpected(ok.error());
  detail::ImageDescription description{{width, height}, format, texture_usage};
  // Travels with the description, which fit_texture copies when it replaces the image, so the
  // choice survives a change of size.
  description.opaque = alpha == TextureAlpha::opaque;
  auto image = texture_image(context_, description);
  if (!image) return std::unexpected(image.error());
  VkCommandBuffer commands = slot().commands();
  // A new image has no earlier use to wait for, hence the top of the pipe and an empty access
  // mask.
  detail::transition(commands, **image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                     VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_ACCESS_TRANSFER_WRITE_BIT);
  VkClearColorValue transparent{};
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  // Without the clear, a texture drawn before its first upload would show undefined memory.
  vkCmdClearColorImage(commands, (*image)->image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                       &transparent, 1, &range);
  detail::transition(commands, **image, resting_layout(**image), VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                     VK_ACCESS_SHADER_READ_BIT);
  // Keeps the image until the clear has run, even if the caller drops the texture right away. It
  // also gives the image a second owner, so a first upload in the same frame takes the copying
  // path and lands after the clear.
  slot().keep_alive(*image);
  auto texture = std::make_shared<Texture>();
  texture->format_ = format;
  texture->width_ = width;
  texture->height_ = height;
  texture->image_ = std::move(*image);
  return texture;
}

// Makes a texture that reads the caller's memory directly, without a copy. The owner is moved into
// the imported image.
Result<std::shared_ptr<Texture>> Renderer::wrap_host_pixels(HostPixels pixels) {
  if (auto ok = check_size(*context_, pixels.width, pixels.height); !ok) {
    return std::unexpected(ok.error());
  }
  // More memory than needed is accepted, less is not: 64x64 texels need at least 64 * 64 * 4 =
  // 16384 bytes.
  if (pixels.size < std::size_t{pixels.width} * pixels.height * 4) {
    return std::unexpected(Error{fmt::format("{} bytes of host memory for {}x{} texels",
                                             pixels.size, pixels.width, pixels.height)});
  }
  if (auto ok = begin_frame(); !ok) return std::unexpected(ok.error());
  detail::ImageDescription description{
      {pixels.width, pixels.height}, VK_FORMAT_B8G8R8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT};
  // Stored as plain BGRA but viewed as sRGB, so sampling converts to linear values. The texture
  // reports the view's format.
  description.view_format = VK_FORMAT_B8G8R8A8_SRGB;
  description.opaque = true;
  auto image = detail::GpuImage::import_host(
      context_, description, {pixels.pointer, pixels.size, std::move(pixels.owner)});
  if (!image) return std::unexpected(image.error());
  // Host writes stay defined for a linear image in the general layout.
  detail::transition(slot().commands(), **image, VK_IMAGE_LAYOUT_GENERAL,
                     VK_PIPELINE_STAGE_HOST_BIT, VK_ACCESS_HOST_WRITE_BIT,
                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
  slot().keep_alive(*image);
  auto texture = std::make_shared<Texture>();
  texture->format_ = VK_FORMAT_B8G8R8A8_SRGB;
  texture->width_ = pixels.width;
  texture->height_ = pixels.height;
  // Makes fit_texture refuse later uploads: the image was created for sampling alone, so it can be
  // neither copied into nor replaced.
  texture->on_host_memory_ = true;
  texture->image_ = std::move(*image);
  return texture;
}

// A wrong byte count is found by upload, when the texture already exists; it is then dropped and
// the error returned.
Result<std::shared_ptr<Texture>> Renderer::create_texture(const PixelData& pixels,
                                                          VkFormat format) {
  auto texture = create_texture(pixels.width, pixels.height, format);
  if (!texture) return texture;
  if (auto ok = upload(**texture, pixels); !ok) return std::unexpected(ok.error());
  return texture;
}

// Replaces the whole contents and resizes the texture to the pixels if they differ. The bytes must
// be tightly packed rows in the texture's own format.
Result<void> Renderer::upload(Texture& texture, const PixelData& pixels) {
  std::size_t expected = std::size_t{pixels.width} * pixels.height * texel_size(texture.format_);
  if (pixels.bytes.size() != expected) {
    return std::unexpected(
        Error{fmt::format("{} bytes of pixels for a {}x{} texture ({} expected)",
                          pixels.bytes.size(), pixels.width, pixels.height, expected)});
  }
  // Has to come before the staging allocation: it opens the frame whose staging memory is used,
  // and it turns away a zero size, which the byte count lets through when there are no bytes.
  if (auto ok = fit_texture(texture, pixels.width, pixels.height); !ok) return ok;
  if (write_in_place(texture, pixels)) return {};
  // Vulkan wants the buffer offset to be a multiple of the texel size; 16 covers both 4 and 8
  // bytes.
  auto staging = slot().staging().allocate(pixels.bytes.size(), 16);
  if (!staging) return std::unexpected(staging.error());
  std::memcpy(staging->data, pixels.bytes.data(), pixels.bytes.size());
  copy_into_texture(texture, staging->buffer, staging->offset);
  return {};
}

// Copies from the frame's own buffer, so the pixels do not pass through staging memory.
Result<void> Renderer::upload(Texture& texture, const StreamedFrame& frame) {
  if (!frame.buffer_) return std::unexpected(Error{"a streamed frame without pixels"});
  if (auto ok = fit_texture(texture, frame.width_, frame.height_); !ok) return ok;
  copy_into_texture(texture, frame.buffer_->handle(), 0);
  slot().keep_alive(frame.buffer_);  // back to its pool once this frame is done with it
  return {};
}

// Returns false, with nothing changed, when the upload has to go through a copy instead. On
// success the new pixels are there at once and no command is recorded.
bool Renderer::write_in_place(Texture& texture, const PixelData& pixels) {
  detail::GpuImage& image = *texture.image_;
  // Only the texture holds the image: no frame recorded or in flight reads or fills it.
  if (image.mapped() == nullptr || image.layout != VK_IMAGE_LAYOUT_GENERAL ||
      texture.image_.use_count() != 1) {
    return false;
  }
  // The source is packed, while the image may pad its rows, so they are copied one by one. For 2x2
  // texels of 4 bytes a row is 16 / 2 = 8 bytes. The height cannot be zero, as fit_texture has
  // checked it.
  const std::size_t row = pixels.bytes.size() / pixels.height;
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    std::memcpy(image.mapped() + y * image.row_pitch(), pixels.bytes.data() + y * row, row);
  }
  return true;
}

// Readies the texture for new contents of the given size and opens a frame. At a different size it
// gets a new image with nothing in it, so an upload must follow.
Result<void> Renderer::fit_texture(Texture& texture, std::uint32_t width, std::uint32_t height) {
  if (texture.on_host_memory_) {
    return std::unexpected(Error{"a texture on host memory is filled by the memory's owner"});
  }
  if (auto ok = check_size(*context_, width, height); !ok) return ok;
  if (auto ok = begin_frame(); !ok) return ok;
  if (width == texture.width_ && height == texture.height_) return {};
  detail::ImageDescription description = texture.image_->description();
  description.extent = {width, height};
  auto image = texture_image(context_, description);
  if (!image) return std::unexpected(image.error());
  // A render target made from this texture also keeps the old image and goes on drawing into that
  // one; it must be made anew to reach the new image.
  texture.image_ = std::move(*image);  // frames in flight keep the old image
  texture.width_ = width;
  texture.height_ = height;
  return {};
}

// Records the copy between two layout changes, taking size and image from the texture, which must
// already fit the source.
void Renderer::copy_into_texture(Texture& texture, VkBuffer source, VkDeviceSize offset) {
  VkCommandBuffer commands = slot().commands();
  detail::GpuImage& image = *texture.image_;
  // Earlier draws may still be sampling the image. Reads need only be finished before the
  // overwrite, so there are no writes to make visible and the source access is 0.
  detail::transition(commands, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_ACCESS_TRANSFER_WRITE_BIT);
  VkBufferImageCopy region{};
  region.bufferOffset = offset;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {texture.width_, texture.height_, 1};
  vkCmdCopyBufferToImage(commands, source, image.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                         &region);
  // Makes the copied texels visible to fragment shaders that run later in this frame or in the
  // following ones.
  detail::transition(commands, image, resting_layout(image), VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                     VK_ACCESS_SHADER_READ_BIT);
  slot().keep_alive(texture.image_);
}

Result<std::shared_ptr<Mesh>> Renderer::create_mesh(const MeshData& data) {
  auto mesh = std::make_shared<Mesh>();
  if (auto ok = upload(*mesh, data); !ok) return std::unexpected(ok.error());
  return mesh;
}

// The data is checked completely before a frame is opened or a buffer touched, so a rejected mesh
// keeps its contents. Five indices fail the triangle test; with 4 vertices, index 4 fails the
// range test.
Result<void> Renderer::upload(Mesh& mesh, const MeshData& data) {
  if (data.vertices.empty() || data.indices.empty() || data.indices.size() % 3 != 0) {
    return std::unexpected(
        Error{fmt::format("a mesh needs vertices and whole triangles ({} vertices, {} indices)",
                          data.vertices.size(), data.indices.size())});
  }
  auto out_of_range = std::ranges::find_if(
      data.indices, [&](std::uint32_t index) { return index >= data.vertices.size(); });
  if (out_of_range != data.indices.end()) {
    return std::unexpected(Error{fmt::format("mesh index {} is outside its {} vertices",
                                             *out_of_range, data.vertices.size())});
  }
  if (auto ok = begin_frame(); !ok) return ok;
  VkCommandBuffer commands = slot().commands();
  // Earlier frames may still read buffers that are refilled in place: their reads come first.
  VkMemoryBarrier reads_done{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  // Order is all that is needed here, since reads leave nothing to flush; the barrier has empty
  // access masks for that reason.
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_VERTEX_INPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       0, 1, &reads_done, 0, nullptr, 0, nullptr);
  auto fill = [&](std::shared_ptr<detail::GpuBuffer>& buffer, const void* bytes, std::size_t size,
                  VkBufferUsageFlags usage) -> Result<void> {
    // Buffers grow but do not shrink: 6 indices, 24 bytes, go into an existing buffer of 1200
    // bytes and leave the rest of it stale.
    if (!buffer || buffer->size() < size) {
      if (buffer) slot().keep_alive(buffer);  // frames in flight keep the old buffer
      auto made = detail::GpuBuffer::create(context_, size,
                                            usage | VK_BUFFER_USAGE_TRANSFER_DST_BIT, false);
      if (!made) return std::unexpected(made.error());
      buffer = std::move(*made);
    }
    auto staging = slot().staging().allocate(size, 16);
    if (!staging) return std::unexpected(staging.error());
    std::memcpy(staging->data, bytes, size);
    // Source offset, destination offset, size: the data starts at its place in the staging buffer
    // and goes to the front of the mesh buffer.
    VkBufferCopy region{staging->offset, 0, size};
    vkCmdCopyBuffer(commands, staging->buffer, buffer->handle(), 1, &region);
    return {};
  };
  if (auto ok = fill(mesh.vertices_, data.vertices.data(), data.vertices.size() * sizeof(Vertex),
                     VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
      !ok) {
    return ok;
  }
  if (auto ok = fill(mesh.indices_, data.indices.data(),
                     data.indices.size() * sizeof(std::uint32_t), VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
      !ok) {
    return ok;
  }
  VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT | VK_ACCESS_INDEX_READ_BIT;
  // Draws recorded after this see the new data; without the barrier they could fetch vertices
  // while the copy is still running.
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_VERTEX_INPUT_BIT,
                       0, 1, &barrier, 0, nullptr, 0, nullptr);
  // As a buffer can be larger than its data, this count, not the buffer's size, tells how many
  // indices are current. It is set once both copies are recorded.
  mesh.index_count_ = static_cast<std::uint32_t>(data.indices.size());
  return {};
}

// Makes a target with colour and depth images of its own. No commands are recorded, so no frame is
// opened.
Result<std::shared_ptr<RenderTarget>> Renderer::create_offscreen_target(std::uint32_t width,
                                                                        std::uint32_t height,
                                                                        VkFormat format) {
  if (!is_four_byte_color(format)) {
    return std::unexpected(Error{fmt::format("target format {} is not supported", int(format))});
  }
  if (auto ok = check_size(*context_, width, height); !ok) return std::unexpected(ok.error());
  auto color = detail::GpuImage::create(
      context_, {{width, height},
                 format,
                 VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                     VK_IMAGE_USAGE_SAMPLED_BIT});
  if (!color) return std::unexpected(color.error());
  // The pass leaves the image ready to be copied from, so read_back does not have to restore
  // another layout afterwards.
  auto pass = pipelines_->render_pass(format, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
  if (!pass) return std::unexpected(pass.error());
  auto depth = detail::GpuImage::create(context_, {{width, height},
                                                   pipelines_->depth_format(),
                                                   VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                                                   VK_IMAGE_ASPECT_DEPTH_BIT});
  if (!depth) return std::unexpected(depth.error());
  auto framebuffer =
      detail::GpuFramebuffer::create(context_, *pass, std::move(*color), std::move(*depth));
  if (!framebuffer) return std::unexpected(framebuffer.error());
  auto target = std::make_shared<RenderTarget>();
  target->extent_ = {width, height};
  target->format_ = format;
  target->final_layout_ = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  target->framebuffer_ = std::move(*framebuffer);
  return target;
}

Result<std::shared_ptr<RenderTarget>> Renderer::texture_target(
    const std::shared_ptr<Texture>& texture) {
  if (!texture || !texture->image_)
    return std::unexpected(Error{"a render texture needs a texture"});
  const VkImageLayout sampled = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  // Drawing ends in the layout for sampling, so the texture can be used by later draws without a
  // further transition.
  auto pass = pipelines_->render_pass(texture->format_, sampled);
  if (!pass) return std::unexpected(pass.error());
  const VkExtent2D extent{texture->width_, texture->height_};
  auto depth = detail::GpuImage::create(
      context_, {extent, pipelines_->depth_format(), VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                 VK_IMAGE_ASPECT_DEPTH_BIT});
  if (!depth) return std::unexpected(depth.error());
  // The texture's image is shared, not copied, and stays alive as long as the framebuffer does,
  // even if the texture goes first. The depth image belongs to this target alone.
  auto framebuffer = detail::GpuFramebuffer::create(context_, *pass, texture->image_, *depth);
  if (!framebuffer) return std::unexpected(framebuffer.error());
  auto target = std::make_shared<RenderTarget>();
  target->extent_ = extent;
  target->format_ = texture->format_;
  target->final_layout_ = sampled;
  target->framebuffer_ = std::move(*framebuffer);
  return target;
}

bool RenderTarget::draws_into(const Texture& texture) const {
  // Compares the images, not the textures: after an upload of another size has replaced the
  // texture's image, this turns false for targets made before.
  return framebuffer_ && texture.image_ && &framebuffer_->color() == texture.image_.get();
}

// Makes a target of an image created elsewhere, drawing into one of its layers. The target adds
// its own depth image.
Result<std::shared_ptr<RenderTarget>> Renderer::wrap_external_image(const ExternalImage& external) {
  if (external.image == VK_NULL_HANDLE) {
    return std::unexpected(Error{"an external render target needs an image"});
  }
  // Layers count from 0, so an image with 2 layers accepts 0 and 1.
  if (external.layer >= external.array_layers) {
    return std::unexpected(Error{
        fmt::format("layer {} of an image with {} layers", external.layer, external.array_layers)});
  }
  if (auto ok = check_size(*context_, external.extent.width, external.extent.height); !ok) {
    return std::unexpected(ok.error());
  }
  // The caller picks the layout the image is left in, for whoever uses it after drawing. Each new
  // pair of format and layout adds a render pass to the library.
  auto pass = pipelines_->render_pass(external.format, external.final_layout);
  if (!pass) return std::unexpected(pass.error());
  auto color = detail::GpuImage::wrap(
      context_, external.image,
      {external.extent, external.format, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT}, external.layer);
  if (!color) return std::unexpected(color.error());
  auto depth = detail::GpuImage::create(
      context_, {external.extent, pipelines_->depth_format(),
                 VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, VK_IMAGE_ASPECT_DEPTH_BIT});
  if (!depth) return std::unexpected(depth.error());
  auto framebuffer =
      detail::GpuFramebuffer::create(context_, *pass, std::move(*color), std::move(*depth));
  if (!framebuffer) return std::unexpected(framebuffer.error());
  auto target = std::make_shared<RenderTarget>();
  target->extent_ = external.extent;
  target->format_ = external.format;
  target->final_layout_ = external.final_layout;
  target->framebuffer_ = std::move(*framebuffer);
  return target;
}

bool Renderer::has_pipelines(VkFormat format) const {
  // False means that the first draw into this format will have to build its pipelines.
  return pipelines_->has_pipelines(format);
}

void Renderer::add_material(std::shared_ptr<const MaterialPipeline> material) {
  pipelines_->add_material(std::move(material));
}

Result<VkRenderPass> Renderer::ui_render_pass(VkFormat format) {
  // The same format and layout that the library builds its own pipelines with, so both get the one
  // cached pass, and UI pipelines made with it suit the other passes of the format.
  return pipelines_->render_pass(format, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
}

// Copies the target's pixels to host memory as tightly packed RGBA. It submits the frame being
// recorded, with everything in it so far, and blocks until the GPU has finished it; recording
// afterwards starts a new frame.
Result<Image> Renderer::read_back(RenderTarget& target) {
  detail::GpuImage& color = target.framebuffer_->color();
  if (!is_four_byte_color(target.format_)) {
    return std::unexpected(Error{"read-back supports only 8-bit RGBA and BGRA targets"});
  }
  if (color.layout == VK_IMAGE_LAYOUT_UNDEFINED) {
    return std::unexpected(Error{"nothing has been drawn into this target yet"});
  }
  if (auto ok = begin_frame(); !ok) return std::unexpected(ok.error());
  VkExtent2D extent = target.extent_;
  std::size_t size = std::size_t{extent.width} * extent.height * 4;
  auto staging = slot().staging().allocate(size, 16);
  if (!staging) return std::unexpected(staging.error());
  VkCommandBuffer commands = slot().commands();
  // Remembered before the transition changes it, so that the image can be put back as its other
  // users expect it.
  VkImageLayout rendered_layout = color.layout;
  detail::transition(commands, color, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                     VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                     VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_ACCESS_TRANSFER_READ_BIT);
  VkBufferImageCopy region{};
  region.bufferOffset = staging->offset;
  // A wrapped image may be a layer of an array, so the copy names the target's own layer. Leaving
  // the region's row length at 0 means packed rows.
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, color.layer(), 1};
  region.imageExtent = {extent.width, extent.height, 1};
  vkCmdCopyImageToBuffer(commands, color.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                         staging->buffer, 1, &region);
  VkMemoryBarrier to_host{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  to_host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  to_host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  // Waiting for the fence alone does not make the copied bytes visible to the CPU; this barrier
  // does.
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
                       &to_host, 0, nullptr, 0, nullptr);
  if (rendered_layout != VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL) {
    detail::transition(commands, color, rendered_layout, VK_PIPELINE_STAGE_TRANSFER_BIT, 0,
                       VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                       VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
  }
  slot().keep_alive(target.framebuffer_);
  // Fetched before submit, which moves on to the next slot; asking afterwards would give the wrong
  // fence.
  VkFence fence = slot().fence();
  if (auto ok = submit({}); !ok) return std::unexpected(ok.error());
  if (auto ok = check(vkWaitForFences(context_->device(), 1, &fence, VK_TRUE,
                                      std::numeric_limits<std::uint64_t>::max()),
                      "waiting for read-back");
      !ok) {
    return std::unexpected(ok.error());
  }
  Image image{extent.width, extent.height, std::vector<std::uint8_t>(size)};
  // The staging memory belongs to the slot just submitted. It is read here, before any new frame
  // could begin in that slot and reuse it.
  std::memcpy(image.rgba.data(), staging->data, size);
  if (is_bgra(target.format_)) {
    // Swaps the first and third byte of each pixel: 10, 20, 30, 255 in BGRA becomes 30, 20, 10,
    // 255. Values of sRGB formats stay encoded.
    for (std::size_t i = 0; i < size; i += 4)
      std::swap(image.rgba[i], image.rgba[i + 2]);
  }
  return image;
}

}  // namespace renderer
