/*
 * Creates Vulkan buffers, images and framebuffers and ties the lifetime of each handle to a
 * shared_ptr. The factories build the C++ object first and store handles in it as they are made,
 * so an early error return lets the destructor clean up whatever exists so far. Buffers and owned
 * images go through the same steps: create the handle, query its memory needs, allocate, bind,
 * then map or make a view. Images imported from host memory or wrapped around an outside handle
 * replace some of these steps but share the view creation. Layout changes are recorded separately
 * and tracked on the image itself.
 */
#include "gpu_objects.h"

#include <cstdint>

#include <fmt/core.h>

namespace renderer::detail {
namespace {

// Looks for a memory type with the preferred flags, then settles for the required ones. The
// fallback covers only the type lookup: if vkAllocateMemory itself fails, no second type is tried.
// The result is a raw handle with no owner, so callers must store it in their object at once,
// before anything else can fail.
Result<VkDeviceMemory> allocate(const GpuContext& context, const VkMemoryRequirements& needs,
                                VkMemoryPropertyFlags preferred, VkMemoryPropertyFlags required) {
  auto type = context.memory_type(needs.memoryTypeBits, preferred);
  if (!type) type = context.memory_type(needs.memoryTypeBits, required);
  if (!type) return std::unexpected(type.error());
  VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  info.allocationSize = needs.size;
  info.memoryTypeIndex = *type;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  if (auto ok = check(vkAllocateMemory(context.device(), &info, nullptr, &memory),
                      fmt::format("allocating {} bytes of GPU memory", needs.size));
      !ok) {
    return std::unexpected(ok.error());
  }
  return memory;
}

// One level, one layer, one sample, starting undefined (the only start external memory allows).
VkImageCreateInfo image_info(const ImageDescription& description, VkImageTiling tiling) {
  VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  // A view may use another format than its image only if the image was created mutable. An
  // R8G8B8A8_UNORM image with an R8G8B8A8_SRGB view format gets the flag; an undefined or equal
  // view format leaves flags at 0.
  if (description.view_format != VK_FORMAT_UNDEFINED &&
      description.view_format != description.format) {
    info.flags = VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
  }
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = description.format;
  info.extent = {description.extent.width, description.extent.height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = tiling;
  info.usage = description.usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  return info;
}

}  // namespace

Result<std::shared_ptr<GpuBuffer>> GpuBuffer::create(std::shared_ptr<GpuContext> context,
                                                     VkDeviceSize size, VkBufferUsageFlags usage,
                                                     bool host_visible) {
  // The constructor is private, so make_shared cannot reach it. From here on the destructor
  // handles every failure, skipping handles that are still null.
  std::shared_ptr<GpuBuffer> buffer(new GpuBuffer(std::move(context)));
  VkDevice device = buffer->context_->device();
  VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (auto ok = check(vkCreateBuffer(device, &info, nullptr, &buffer->buffer_), "vkCreateBuffer");
      !ok) {
    return std::unexpected(ok.error());
  }
  buffer->size_ = size;
  VkMemoryRequirements needs;
  vkGetBufferMemoryRequirements(device, buffer->buffer_, &needs);
  // Coherent memory is required for host access, so writes through the mapping need no explicit
  // flush and reads no invalidate. Cached memory is only preferred, as it speeds up host reads.
  // For device buffers, device-local is the preference and 0 means no property is insisted on.
  constexpr VkMemoryPropertyFlags host =
      VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
  auto memory =
      host_visible
          ? allocate(*buffer->context_, needs, host | VK_MEMORY_PROPERTY_HOST_CACHED_BIT, host)
          : allocate(*buffer->context_, needs, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
  if (!memory) return std::unexpected(memory.error());
  buffer->memory_ = *memory;
  if (auto ok = check(vkBindBufferMemory(device, buffer->buffer_, buffer->memory_, 0),
                      "vkBindBufferMemory");
      !ok) {
    return std::unexpected(ok.error());
  }
  if (host_visible) {
    void* mapped = nullptr;
    if (auto ok = check(vkMapMemory(device, buffer->memory_, 0, VK_WHOLE_SIZE, 0, &mapped),
                        "vkMapMemory");
        !ok) {
      return std::unexpected(ok.error());
    }
    buffer->mapped_ = static_cast<std::byte*>(mapped);
  }
  return buffer;
}

// The buffer goes before the memory it is bound to. Freeing the memory also ends the mapping, so
// there is no unmap call, and pointers taken from mapped() die here.
GpuBuffer::~GpuBuffer() {
  VkDevice device = context_->device();
  if (buffer_ != VK_NULL_HANDLE) vkDestroyBuffer(device, buffer_, nullptr);
  if (memory_ != VK_NULL_HANDLE) vkFreeMemory(device, memory_, nullptr);
}

Result<std::shared_ptr<GpuImage>> GpuImage::create_owned(std::shared_ptr<GpuContext> context,
                                                         const ImageDescription& description,
                                                         VkImageTiling tiling,
                                                         VkMemoryPropertyFlags preferred,
                                                         VkMemoryPropertyFlags required) {
  std::shared_ptr<GpuImage> image(new GpuImage(std::move(context), description));
  // Set before the image exists, because the destructor leaves image and memory alone unless this
  // is true.
  image->owned_ = true;
  VkDevice device = image->context_->device();
  const VkImageCreateInfo info = image_info(description, tiling);
  if (auto ok = check(vkCreateImage(device, &info, nullptr, &image->image_),
                      fmt::format("creating a {}x{} image", description.extent.width,
                                  description.extent.height));
      !ok) {
    return std::unexpected(ok.error());
  }
  VkMemoryRequirements needs;
  vkGetImageMemoryRequirements(device, image->image_, &needs);
  auto memory = allocate(*image->context_, needs, preferred, required);
  if (!memory) return std::unexpected(memory.error());
  image->memory_ = *memory;
  if (auto ok = image->bind_memory_and_view(); !ok) return std::unexpected(ok.error());
  return image;
}

Result<std::shared_ptr<GpuImage>> GpuImage::create(std::shared_ptr<GpuContext> context,
                                                   const ImageDescription& description) {
  return create_owned(std::move(context), description, VK_IMAGE_TILING_OPTIMAL,
                      VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
}

Result<std::shared_ptr<GpuImage>> GpuImage::create_mapped(std::shared_ptr<GpuContext> context,
                                                          const ImageDescription& description) {
  // Linear tiling is often supported for fewer formats, uses and sizes than optimal tiling, so the
  // exact create info is queried first. With a reported maximum width of 4096, a 5000-wide request
  // returns an error here instead of reaching vkCreateImage.
  const VkImageCreateInfo info = image_info(description, VK_IMAGE_TILING_LINEAR);
  VkImageFormatProperties limits;
  if (vkGetPhysicalDeviceImageFormatProperties(context->physical_device(), info.format,
                                               info.imageType, info.tiling, info.usage, info.flags,
                                               &limits) != VK_SUCCESS ||
      limits.maxExtent.width < info.extent.width || limits.maxExtent.height < info.extent.height) {
    return std::unexpected(Error{"the device makes no linear image of this format and use"});
  }
  const VkMemoryPropertyFlags host =
      VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
  // The context is moved away here, so the device is fetched from the new image afterwards.
  auto image = create_owned(std::move(context), description, VK_IMAGE_TILING_LINEAR, host, host);
  if (!image) return image;
  GpuImage& made = **image;
  VkDevice device = made.context_->device();
  void* mapped = nullptr;
  if (auto ok =
          check(vkMapMemory(device, made.memory_, 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
      !ok) {
    return std::unexpected(ok.error());
  }
  VkImageSubresource texels{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
  VkSubresourceLayout rows{};
  vkGetImageSubresourceLayout(device, made.image_, &texels, &rows);
  // The mapping starts at the memory's first byte, while the texels start at the driver's offset.
  // Rows may be padded: 100 texels of 4 bytes take 400 bytes, but with a pitch of 512 row 2 begins
  // 1024 bytes after mapped_. Writers must step by row_pitch_, not by width.
  made.mapped_ = static_cast<std::byte*>(mapped) + rows.offset;
  made.row_pitch_ = rows.rowPitch;
  return image;
}

// The owned flag stays false, so only the view is destroyed with this object. The caller must keep
// the external image alive for longer than that. Tracking starts at an undefined layout, whatever
// layout the image is really in.
Result<std::shared_ptr<GpuImage>> GpuImage::wrap(std::shared_ptr<GpuContext> context,
                                                 VkImage external,
                                                 const ImageDescription& description,
                                                 std::uint32_t layer) {
  std::shared_ptr<GpuImage> image(new GpuImage(std::move(context), description));
  image->image_ = external;
  image->layer_ = layer;
  if (auto ok = image->create_view(); !ok) return std::unexpected(ok.error());
  return image;
}

Result<std::shared_ptr<GpuImage>> GpuImage::import_host(std::shared_ptr<GpuContext> context,
                                                        const ImageDescription& description,
                                                        HostMemory memory) {
  if (!context->imports_host_memory()) {
    return std::unexpected(Error{"the device cannot sample host memory in place"});
  }
  const VkDeviceSize alignment = context->host_pointer_alignment();
  // Both the address and the size must be multiples of the import alignment. With 4096, a tightly
  // packed 100x100 image of 40000 bytes is refused, while the same texels in a 40960-byte block
  // pass.
  if (reinterpret_cast<std::uintptr_t>(memory.pointer) % alignment != 0 ||
      memory.size % alignment != 0) {
    return std::unexpected(
        Error{fmt::format("host memory of {} bytes is not aligned to the device's {} bytes",
                          memory.size, alignment)});
  }
  std::shared_ptr<GpuImage> image(new GpuImage(std::move(context), description));
  image->owned_ = true;
  VkDevice device = image->context_->device();
  const auto handle_type = VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT;
  // The image must declare at creation the handle type that its memory will later be imported
  // with.
  VkExternalMemoryImageCreateInfo external{VK_STRUCTURE_TYPE_EXTERNAL_MEMORY_IMAGE_CREATE_INFO};
  external.handleTypes = handle_type;
  VkImageCreateInfo info = image_info(description, VK_IMAGE_TILING_LINEAR);
  info.pNext = &external;
  if (auto ok = check(vkCreateImage(device, &info, nullptr, &image->image_),
                      "creating an image on host memory");
      !ok) {
    return std::unexpected(ok.error());
  }
  VkImageSubresource texels{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
  VkSubresourceLayout rows{};
  vkGetImageSubresourceLayout(device, image->image_, &texels, &rows);
  // The host's texels are used where they lie, so the driver's layout has to match them exactly. A
  // width of 1920 needs a pitch of 7680 starting at 0; any padding would skew the rows, so it is
  // an error.
  if (rows.offset != 0 || rows.rowPitch != VkDeviceSize{description.extent.width} * 4) {
    return std::unexpected(Error{fmt::format(
        "the device lays a linear {}x{} image out in rows of {} bytes from {}",
        description.extent.width, description.extent.height, rows.rowPitch, rows.offset)});
  }
  VkMemoryRequirements needs;
  vkGetImageMemoryRequirements(device, image->image_, &needs);
  if (needs.size > memory.size) {
    return std::unexpected(Error{
        fmt::format("the image needs {} bytes, the host memory has {}", needs.size, memory.size)});
  }
  // An extension function, looked up through the device at run time, which yields null when it is
  // unavailable.
  auto properties_of = reinterpret_cast<PFN_vkGetMemoryHostPointerPropertiesEXT>(
      vkGetDeviceProcAddr(device, "vkGetMemoryHostPointerPropertiesEXT"));
  VkMemoryHostPointerPropertiesEXT pointer{VK_STRUCTURE_TYPE_MEMORY_HOST_POINTER_PROPERTIES_EXT};
  if (properties_of == nullptr) {
    return std::unexpected(Error{"vkGetMemoryHostPointerPropertiesEXT is missing"});
  }
  if (auto ok = check(properties_of(device, handle_type, memory.pointer, &pointer),
                      "vkGetMemoryHostPointerPropertiesEXT");
      !ok) {
    return std::unexpected(ok.error());
  }
  // The type must suit both the image and this host pointer. Image bits 1011 and pointer bits 0110
  // leave 0010, so only type 1 qualifies.
  auto type = image->context_->memory_type(needs.memoryTypeBits & pointer.memoryTypeBits, 0);
  if (!type) return std::unexpected(type.error());
  VkImportMemoryHostPointerInfoEXT import{VK_STRUCTURE_TYPE_IMPORT_MEMORY_HOST_POINTER_INFO_EXT};
  import.handleType = handle_type;
  import.pHostPointer = memory.pointer;
  VkMemoryAllocateInfo allocation{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  allocation.pNext = &import;
  // Imports the whole host block, not just needs.size, because the imported size must keep the
  // alignment checked above.
  allocation.allocationSize = memory.size;
  allocation.memoryTypeIndex = *type;
  if (auto ok = check(vkAllocateMemory(device, &allocation, nullptr, &image->memory_),
                      "importing host memory");
      !ok) {
    return std::unexpected(ok.error());
  }
  // The image now shares ownership of the host block. The destructor body frees the Vulkan memory
  // before members are released, so the block outlives the import.
  image->host_owner_ = std::move(memory.owner);
  if (auto ok = image->bind_memory_and_view(); !ok) return std::unexpected(ok.error());
  return image;
}

// Binding comes first because a view needs an image that already has memory.
Result<void> GpuImage::bind_memory_and_view() {
  if (auto ok =
          check(vkBindImageMemory(context_->device(), image_, memory_, 0), "vkBindImageMemory");
      !ok) {
    return ok;
  }
  return create_view();
}

Result<void> GpuImage::create_view() {
  VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  info.image = image_;
  info.viewType = VK_IMAGE_VIEW_TYPE_2D;
  info.format = description_.view_format == VK_FORMAT_UNDEFINED ? description_.format
                                                                : description_.view_format;
  // The other components stay zero, which is the identity mapping. Only reads through the view
  // change; the stored alpha does not.
  if (description_.opaque) info.components.a = VK_COMPONENT_SWIZZLE_ONE;
  info.subresourceRange = {description_.aspect, 0, 1, layer_, 1};
  return check(vkCreateImageView(context_->device(), &info, nullptr, &view_), "vkCreateImageView");
}

// The view is always this object's own, so it goes first, even for wrapped images.
GpuImage::~GpuImage() {
  VkDevice device = context_->device();
  if (view_ != VK_NULL_HANDLE) vkDestroyImageView(device, view_, nullptr);
  if (!owned_) return;
  if (image_ != VK_NULL_HANDLE) vkDestroyImage(device, image_, nullptr);
  if (memory_ != VK_NULL_HANDLE) vkFreeMemory(device, memory_, nullptr);
}

Result<std::shared_ptr<GpuFramebuffer>> GpuFramebuffer::create(std::shared_ptr<GpuContext> context,
                                                               VkRenderPass render_pass,
                                                               std::shared_ptr<GpuImage> color,
                                                               std::shared_ptr<GpuImage> depth) {
  std::shared_ptr<GpuFramebuffer> framebuffer(new GpuFramebuffer());
  framebuffer->context_ = std::move(context);
  // Attachment 0 is colour and 1 is depth, an order the render pass must share. Both pointers must
  // be non-null, and the depth image at least as large as the colour image, whose extent sets the
  // size.
  VkImageView views[] = {color->view(), depth->view()};
  VkFramebufferCreateInfo info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
  info.renderPass = render_pass;
  info.attachmentCount = 2;
  info.pAttachments = views;
  info.width = color->description().extent.width;
  info.height = color->description().extent.height;
  info.layers = 1;
  if (auto ok = check(vkCreateFramebuffer(framebuffer->context_->device(), &info, nullptr,
                                          &framebuffer->framebuffer_),
                      "vkCreateFramebuffer");
      !ok) {
    return std::unexpected(ok.error());
  }
  framebuffer->color_ = std::move(color);
  framebuffer->depth_ = std::move(depth);
  return framebuffer;
}

// The handle is destroyed in the body, before the members release the images whose views it refers
// to.
GpuFramebuffer::~GpuFramebuffer() {
  if (framebuffer_ != VK_NULL_HANDLE) {
    vkDestroyFramebuffer(context_->device(), framebuffer_, nullptr);
  }
}

void transition(VkCommandBuffer commands, GpuImage& image, VkImageLayout to,
                VkPipelineStageFlags source_stage, VkAccessFlags source_access,
                VkPipelineStageFlags destination_stage, VkAccessFlags destination_access) {
  VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  barrier.srcAccessMask = source_access;
  barrier.dstAccessMask = destination_access;
  // The old layout comes from the tracked value. If that is undefined, the driver may discard the
  // current contents, so an image whose texels matter needs its real layout set first.
  barrier.oldLayout = image.layout;
  barrier.newLayout = to;
  // No queue family ownership transfer takes place.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image.image();
  barrier.subresourceRange = {image.description().aspect, 0, 1, image.layer(), 1};
  vkCmdPipelineBarrier(commands, source_stage, destination_stage, 0, 0, nullptr, 0, nullptr, 1,
                       &barrier);
  // Updated when the command is recorded, not when it runs. Command buffers that touch the same
  // image must therefore execute in the order they were recorded, or the next old layout will be
  // wrong.
  image.layout = to;
}

}  // namespace renderer::detail
