// Recording of one frame's drawing: meshes, grid, gizmo lines and the UI, in that order.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <fmt/core.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "frame_slot.h"
#include "gpu_objects.h"
#include "pipelines.h"
#include "renderer/renderer.h"
#include "renderer/ui_context.h"

namespace renderer {
namespace {

// std140 image of the grid shader's uniform block.
struct GridUniform {
  // The members stand in the order std140 reads them. Matrices and vec4s fall on multiples of 16
  // bytes, so no gaps arise: 2 * 64 + 5 * 16 = 208 bytes, then four floats bring the block to 224.
  // Moving a float up between the vectors would shift what the shader reads.
  glm::mat4 clip_from_world;
  glm::mat4 world_from_clip;
  glm::vec4 minor_line_color;
  glm::vec4 major_line_color;
  glm::vec4 x_axis_color;
  glm::vec4 z_axis_color;
  glm::vec4 camera_position;
  float spacing;
  float fade_distance;
  float dot_fadeout_strength;
  float pad;
};

}  // namespace

// The projection has y pointing up, while Vulkan's clip space has y pointing down, so y is negated
// last, on the left of the product. Meshes, grid and lines all take their matrix from here, which
// keeps them aligned with each other.
glm::mat4 vulkan_clip_from_world(const Camera& camera) {
  glm::mat4 flip_y(1.0f);
  flip_y[1][1] = -1.0f;
  return flip_y * camera.projection * camera.view;
}

// Perspective without a far plane, looking down negative z. Depth comes out as near / distance:
// with near = 0.1, a point 0.1 away gets 1, one 10 away gets 0.01, and the value tends to 0 with
// distance. The near distance and the aspect must be above zero.
glm::mat4 reversed_perspective(float fov_y_radians, float aspect, float near) {
  const float focal = 1.0f / std::tan(fov_y_radians / 2);
  glm::mat4 m(0.0f);
  m[0][0] = focal / aspect;
  m[1][1] = focal;
  // glm indexes by column, then row, so this makes clip w equal to -z, the distance in front of
  // the camera. The next line puts near into clip z, and the division by w gives the depth.
  m[2][3] = -1.0f;
  m[3][2] = near;
  return m;
}

// Checks everything the drawing code later takes for granted: draw_meshes dereferences mesh and
// pipeline without testing them. It records nothing, so rejected content leaves the frame
// untouched.
Result<void> Renderer::validate(const FrameContent& content, VkFormat format) {
  for (const MeshDraw& draw : content.meshes) {
    if (!draw.mesh) return std::unexpected(Error{"a mesh draw has no mesh"});
    const auto& pipeline = draw.material.pipeline;
    if (!pipeline) return std::unexpected(Error{"a mesh draw has no material pipeline"});
    // The sizes must match exactly, because material_set binds as many bytes as the material
    // holds. A 48-byte block for a pipeline that reads 64 is refused here.
    if (pipeline->uniform_size > max_uniform_size ||
        draw.material.uniform.bytes().size() != pipeline->uniform_size) {
      return std::unexpected(Error{fmt::format(
          "the uniform block of material \"{}\" has {} bytes, its pipeline reads {}",
          pipeline->name, draw.material.uniform.bytes().size(), pipeline->uniform_size)});
    }
  }
  // The UI's record call receives only the command buffer and cannot adapt to the target, so its
  // format is compared beforehand.
  if (content.ui != nullptr && format != content.ui->target_format()) {
    return std::unexpected(Error{fmt::format("the UI draws only on targets of format {}, not {}",
                                             int(content.ui->target_format()), int(format))});
  }
  return {};
}

// Both this and end_frame call begin_frame, so a frame may already be open when it is called. All
// checks come first, so bad input opens no frame.
Result<void> Renderer::record(RenderTarget& target, const FrameContent& content) {
  if (!target.framebuffer_) return std::unexpected(Error{"the render target is empty"});
  if (auto ok = validate(content, target.format_); !ok) return ok;
  if (auto ok = begin_frame(); !ok) return ok;
  return record_scene(target, content);
}

Result<void> Renderer::end_frame(const FrameSync& sync) {
  if (auto ok = begin_frame(); !ok) return ok;  // a frame of no pass still signals its semaphores
  return submit(sync);
}

// Content is validated here as well as in record, so that invalid content returns before end_frame
// and submits nothing. Failures found later, an empty target included, still lead to a submit.
Result<void> Renderer::render(RenderTarget& target, const FrameContent& content) {
  if (auto ok = validate(content, target.format_); !ok) return ok;
  auto recorded = record(target, content);
  auto submitted = end_frame();  // the frame is submitted even when part of it failed
  // When both steps fail, the recording error is the one reported, since it came first.
  if (!recorded) return recorded;
  return submitted;
}

// Needs an open frame. The lookups that can fail come before the render pass begins, so their
// early returns leave no pass open. From there on, errors are gathered in drawn and the pass is
// ended on every path.
Result<void> Renderer::record_scene(RenderTarget& target, const FrameContent& content) {
  VkCommandBuffer commands = slot().commands();
  auto pass = pipelines_->render_pass(target.format_, target.final_layout_);
  if (!pass) return std::unexpected(pass.error());
  // The target format's pipelines are built on its first pass, whatever that pass draws, so that
  // later content does not wait for a compile.
  if (auto made = pipelines_->pipelines(target.format_); !made)
    return std::unexpected(made.error());

  // Clear values are matched to attachments by index: color is 0, depth is 1.
  std::array<VkClearValue, 2> clear{};
  clear[0].color = {
      {content.clear_color.r, content.clear_color.g, content.clear_color.b, content.clear_color.a}};
  clear[1].depthStencil = {0.0f, 0};  // reversed depth: 0 is infinitely far
  VkRenderPassBeginInfo begin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
  begin.renderPass = *pass;
  begin.framebuffer = target.framebuffer_->handle();
  begin.renderArea = {{0, 0}, target.extent_};
  begin.clearValueCount = static_cast<std::uint32_t>(clear.size());
  begin.pClearValues = clear.data();
  vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
  // The render pass itself moves the image to its final layout, without a separate barrier. The
  // tracked layout has to follow, because sampled_layout reads it when a later pass shows this
  // image.
  target.framebuffer_->color().layout = target.final_layout_;
  // The commands hold only raw handles and run after this function returns, so the slot is given
  // the framebuffer to hold.
  slot().keep_alive(target.framebuffer_);

  VkViewport viewport{0.0f, 0.0f, float(target.extent_.width), float(target.extent_.height),
                      0.0f, 1.0f};
  VkRect2D scissor{{0, 0}, target.extent_};
  vkCmdSetViewport(commands, 0, 1, &viewport);
  vkCmdSetScissor(commands, 0, 1, &scissor);

  // The first failure skips the remaining draws but not the end of the pass.
  Result<void> drawn = draw_meshes(content, target);
  if (drawn && content.grid) drawn = draw_grid(content, *content.grid, target.format_);
  if (drawn && !content.lines.empty()) drawn = draw_lines(content, target.format_);
  if (drawn && content.ui != nullptr) content.ui->record(commands);
  vkCmdEndRenderPass(commands);
  return drawn;
}

namespace {

// The layout written to a descriptor must be the one the image is in when the shader samples it.
// An image tracked as GENERAL is sampled as such, and any other is declared read-only.
VkImageLayout sampled_layout(const detail::GpuImage& image) {
  return image.layout == VK_IMAGE_LAYOUT_GENERAL ? VK_IMAGE_LAYOUT_GENERAL
                                                 : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
}

}  // namespace

// Each call takes a fresh uniform block and a fresh set from the current slot, even when two draws
// share a material, so no set already recorded is overwritten.
Result<VkDescriptorSet> Renderer::material_set(const Material& material) {
  // Both image bindings are written for every material. A missing texture is replaced by the
  // fallback, so neither binding is left undefined.
  const Texture& shown = material.texture ? *material.texture : *fallback_texture_;
  const Texture& second = material.second ? *material.second : *fallback_texture_;
  const std::span<const std::byte> uniform = material.uniform.bytes();
  const std::size_t uniform_size = uniform.size();
  // Vulkan requires uniform offsets to be multiples of this device limit. With a limit of 256, a
  // block following an 80-byte one in the same buffer can start no earlier than 256.
  auto block = slot().data().allocate(
      uniform_size, context_->properties().limits.minUniformBufferOffsetAlignment);
  if (!block) return std::unexpected(block.error());
  std::memcpy(block->data, uniform.data(), uniform_size);
  auto set = slot().allocate_set(pipelines_->material_set_layout());
  if (!set) return set;
  VkDescriptorBufferInfo buffer_info{block->buffer, block->offset, uniform_size};
  VkDescriptorImageInfo image_info{VK_NULL_HANDLE, shown.image_->view(),
                                   sampled_layout(*shown.image_)};
  // Image and sampler are separate descriptors, so this one sampler serves both textures, and the
  // unused half of each info stays null.
  VkDescriptorImageInfo sampler_info{sampler_, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
  VkDescriptorImageInfo second_info{VK_NULL_HANDLE, second.image_->view(),
                                    sampled_layout(*second.image_)};
  std::array<VkWriteDescriptorSet, 4> writes{};
  // The array index doubles as the binding number, so the order of the types below must agree with
  // the material set layout.
  for (std::uint32_t i = 0; i < writes.size(); ++i) {
    writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    writes[i].dstSet = *set;
    writes[i].dstBinding = i;
    writes[i].descriptorCount = 1;
  }
  writes[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  writes[0].pBufferInfo = &buffer_info;
  writes[1].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
  writes[1].pImageInfo = &image_info;
  writes[2].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
  writes[2].pImageInfo = &sampler_info;
  writes[3].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
  writes[3].pImageInfo = &second_info;
  vkUpdateDescriptorSets(context_->device(), static_cast<std::uint32_t>(writes.size()),
                         writes.data(), 0, nullptr);
  slot().keep_alive(shown.image_);
  slot().keep_alive(second.image_);
  return set;
}

// Goes over the list twice and keeps its order within each round, without sorting by depth. A list
// of glass, box, leaf, with glass and leaf marked after_opaque, is drawn as box, glass, leaf.
Result<void> Renderer::draw_meshes(const FrameContent& content, const RenderTarget& target) {
  if (content.meshes.empty()) return {};
  VkCommandBuffer commands = slot().commands();
  glm::mat4 clip_from_world = vulkan_clip_from_world(content.camera);
  // Remembers the last pipeline across both rounds to skip repeated binds: materials A, A, B cause
  // two. It starts null, so the first draw always binds.
  VkPipeline bound = VK_NULL_HANDLE;
  // The opaque meshes first, then the ones drawn after them.
  for (const bool after_opaque : {false, true}) {
    for (const MeshDraw& draw : content.meshes) {
      if (draw.material.pipeline->after_opaque != after_opaque) continue;
      // A render texture cannot show itself while it is drawn into.
      const auto& texture = draw.material.texture;
      if (texture && target.draws_into(*texture)) continue;
      const auto& second = draw.material.second;
      // Such a draw is left out whole and without an error, before any uniform memory or
      // descriptor set is spent on it.
      if (second && target.draws_into(*second)) continue;
      auto pipeline = pipelines_->material_pipeline(target.format_, draw.material.pipeline);
      if (!pipeline) return std::unexpected(pipeline.error());
      auto set = material_set(draw.material);
      if (!set) return std::unexpected(set.error());
      if (*pipeline != bound) {
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, *pipeline);
        bound = *pipeline;
      }
      // All material pipelines share the mesh layout, so sets and push constants use it whichever
      // pipeline is bound.
      vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelines_->mesh_layout(),
                              0, 1, &*set, 0, nullptr);
      glm::mat4 clip_from_local = clip_from_world * draw.world_from_local;
      // Push constants are copied into the command buffer at this call, so a local matrix is
      // enough and each draw keeps its own.
      vkCmdPushConstants(commands, pipelines_->mesh_layout(), VK_SHADER_STAGE_VERTEX_BIT, 0,
                         sizeof(clip_from_local), glm::value_ptr(clip_from_local));
      VkBuffer vertices = draw.mesh->vertices_->handle();
      VkDeviceSize offset = 0;
      vkCmdBindVertexBuffers(commands, 0, 1, &vertices, &offset);
      vkCmdBindIndexBuffer(commands, draw.mesh->indices_->handle(), 0, VK_INDEX_TYPE_UINT32);
      vkCmdDrawIndexed(commands, draw.mesh->index_count_, 1, 0, 0, 0);
      slot().keep_alive(draw.mesh);
      // The buffers are held in their own right too, so the recorded handles do not depend on the
      // mesh keeping the same buffers.
      slot().keep_alive(draw.mesh->vertices_);
      slot().keep_alive(draw.mesh->indices_);
    }
  }
  return {};
}

Result<void> Renderer::draw_grid(const FrameContent& content, const GridSettings& grid,
                                 VkFormat format) {
  auto pipelines = pipelines_->pipelines(format);
  if (!pipelines) return std::unexpected(pipelines.error());
  GridUniform uniform{};
  uniform.clip_from_world = vulkan_clip_from_world(content.camera);
  // The inverse exists for the infinite projection too, as long as near is not zero.
  uniform.world_from_clip = glm::inverse(uniform.clip_from_world);
  uniform.minor_line_color = grid.minor_line_color;
  uniform.major_line_color = grid.major_line_color;
  uniform.dot_fadeout_strength = std::clamp(grid.dot_fadeout_strength, 0.0f, 1.0f);
  uniform.x_axis_color = grid.x_axis_color;
  uniform.z_axis_color = grid.z_axis_color;
  // The fourth column of the inverted view is the camera's place in the world, with w = 1. A view
  // that only translates by (0, -2, -5) gives (0, 2, 5, 1).
  uniform.camera_position = glm::inverse(content.camera.view)[3];
  // Zero, negative and NaN values all fail the comparison and become 1, as does the fade distance
  // below.
  uniform.spacing = grid.spacing > 0.0f ? grid.spacing : 1.0f;
  uniform.fade_distance = grid.fade_distance > 0.0f ? grid.fade_distance : 1.0f;
  auto block = slot().data().allocate(
      sizeof(uniform), context_->properties().limits.minUniformBufferOffsetAlignment);
  if (!block) return std::unexpected(block.error());
  std::memcpy(block->data, &uniform, sizeof(uniform));
  auto set = slot().allocate_set(pipelines_->grid_set_layout());
  if (!set) return std::unexpected(set.error());
  VkDescriptorBufferInfo buffer_info{block->buffer, block->offset, sizeof(uniform)};
  VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
  write.dstSet = *set;
  write.dstBinding = 0;
  write.descriptorCount = 1;
  write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  write.pBufferInfo = &buffer_info;
  vkUpdateDescriptorSets(context_->device(), 1, &write, 0, nullptr);
  VkCommandBuffer commands = slot().commands();
  vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, (*pipelines)->grid);
  vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelines_->grid_layout(), 0,
                          1, &*set, 0, nullptr);
  // Three vertices are drawn without binding a vertex buffer; the shader has only the vertex index
  // and the uniform block to work from.
  vkCmdDraw(commands, 3, 1, 0, 0);
  return {};
}

// The caller skips empty lists, so at least one line is expected here. All lines go out in a
// single draw.
Result<void> Renderer::draw_lines(const FrameContent& content, VkFormat format) {
  auto pipelines = pipelines_->pipelines(format);
  if (!pipelines) return std::unexpected(pipelines.error());
  std::size_t size = content.lines.size() * 2 * sizeof(detail::LineVertex);
  auto block = slot().data().allocate(size, 16);
  if (!block) return std::unexpected(block.error());
  // Vertices are written straight into the slot's memory, two per line, which fills the block
  // exactly: 10 lines make 20 vertices.
  auto* vertex = reinterpret_cast<detail::LineVertex*>(block->data);
  for (const GizmoLine& line : content.lines) {
    for (const glm::vec3& end : {line.from, line.to}) {
      *vertex++ = {{end.x, end.y, end.z}, {line.color.r, line.color.g, line.color.b, line.color.a}};
    }
  }
  VkCommandBuffer commands = slot().commands();
  glm::mat4 clip_from_world = vulkan_clip_from_world(content.camera);
  vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, (*pipelines)->lines);
  // The end points are already in world space, so one matrix serves all lines.
  vkCmdPushConstants(commands, pipelines_->line_layout(), VK_SHADER_STAGE_VERTEX_BIT, 0,
                     sizeof(clip_from_world), glm::value_ptr(clip_from_world));
  // Binding at the block's offset makes vertex 0 the first one written above.
  vkCmdBindVertexBuffers(commands, 0, 1, &block->buffer, &block->offset);
  vkCmdDraw(commands, static_cast<std::uint32_t>(content.lines.size() * 2), 1, 0, 0);
  return {};
}

}  // namespace renderer
