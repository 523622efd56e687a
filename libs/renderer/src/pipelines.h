#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <vulkan/vulkan.h>

#include "renderer/error.h"
#include "renderer/gpu_context.h"
#include "renderer/material.h"

namespace renderer::detail {

// One end of a gizmo line as the line pipeline reads it.
struct LineVertex {
  float position[3];
  float color[4];
};

// The pipelines that draw into targets of one colour format.
struct FormatPipelines {
  VkPipeline grid = VK_NULL_HANDLE;
  VkPipeline lines = VK_NULL_HANDLE;
  std::map<const MaterialPipeline*, VkPipeline> materials;
};

// Shader modules, layouts, render passes and pipelines, made on first use for each colour
// format and final layout and kept for the renderer's life. A format's pipelines are built with
// those of every material added so far; a material first drawn later gets its pipeline then.
class PipelineLibrary {
 public:
  static Result<std::unique_ptr<PipelineLibrary>> create(std::shared_ptr<GpuContext> context);
  PipelineLibrary(const PipelineLibrary&) = delete;
  PipelineLibrary& operator=(const PipelineLibrary&) = delete;
  ~PipelineLibrary();

  // A render pass that clears colour and depth and leaves the colour image in `final_layout`.
  // All render passes of one colour format are compatible with each other.
  Result<VkRenderPass> render_pass(VkFormat color_format, VkImageLayout final_layout);
  Result<const FormatPipelines*> pipelines(VkFormat color_format);
  // The material's pipeline for targets of the format, built when missing.
  Result<VkPipeline> material_pipeline(VkFormat color_format,
                                       const std::shared_ptr<const MaterialPipeline>& material);
  void add_material(std::shared_ptr<const MaterialPipeline> material);
  bool has_pipelines(VkFormat color_format) const { return pipelines_.contains(color_format); }

  VkFormat depth_format() const { return depth_format_; }
  // Set 0 of every mesh material: uniform block, sampled image, sampler.
  VkDescriptorSetLayout material_set_layout() const { return material_set_layout_; }
  VkDescriptorSetLayout grid_set_layout() const { return grid_set_layout_; }
  VkPipelineLayout mesh_layout() const { return mesh_layout_; }
  VkPipelineLayout grid_layout() const { return grid_layout_; }
  VkPipelineLayout line_layout() const { return line_layout_; }

 private:
  explicit PipelineLibrary(std::shared_ptr<GpuContext> context) : context_(std::move(context)) {}
  Result<void> create_layouts();
  Result<VkShaderModule> shader(const char* name);
  Result<FormatPipelines> create_pipelines(VkRenderPass render_pass);
  Result<VkPipeline> create_material_pipeline(VkRenderPass render_pass,
                                              const MaterialPipeline& material);
  Result<VkRenderPass> format_pass(VkFormat color_format);

  std::shared_ptr<GpuContext> context_;
  VkFormat depth_format_ = VK_FORMAT_D32_SFLOAT;
  std::map<const char*, VkShaderModule> shaders_;
  VkDescriptorSetLayout material_set_layout_ = VK_NULL_HANDLE;
  VkDescriptorSetLayout grid_set_layout_ = VK_NULL_HANDLE;
  VkPipelineLayout mesh_layout_ = VK_NULL_HANDLE;
  VkPipelineLayout grid_layout_ = VK_NULL_HANDLE;
  VkPipelineLayout line_layout_ = VK_NULL_HANDLE;
  std::map<std::pair<VkFormat, VkImageLayout>, VkRenderPass> render_passes_;
  std::map<VkFormat, FormatPipelines> pipelines_;
  std::vector<std::shared_ptr<const MaterialPipeline>> materials_;  // kept for the pipelines
};

}  // namespace renderer::detail
