/*
 * Builds and caches the Vulkan objects that drawing needs: set and pipeline layouts up front, then
 * shader modules, render passes and pipelines on first request. A request for a colour format
 * finds or makes a render pass, builds the grid, line and known material pipelines against it, and
 * stores the set under the format. Materials met later are added to that set one at a time.
 * Handles returned to callers stay owned by the library, so the GPU must be done with them before
 * it is destroyed.
 */
#include "pipelines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "renderer/mesh.h"
#include "renderer/shaders.h"

namespace renderer::detail {
namespace {

// Describes a single descriptor that just the fragment stage can see; a vertex shader that wants
// one needs other stage flags.
VkDescriptorSetLayoutBinding fragment_binding(std::uint32_t binding, VkDescriptorType type) {
  return {binding, type, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
}

// What differs between the renderer's pipelines; everything else is shared.
struct PipelineShape {
  // Held by reference and used for the error text, so the string must outlive the build_pipeline
  // call.
  const std::string& name;
  VkShaderModule vertex_shader;
  VkShaderModule fragment_shader;
  VkPipelineLayout layout;
  VkPrimitiveTopology topology;
  // Both spans may be empty, for a vertex shader that takes no vertex buffer, as the grid's does.
  std::span<const VkVertexInputBindingDescription> bindings;
  std::span<const VkVertexInputAttributeDescription> attributes;
  bool blend;
  // Depth is tested in either case; this decides whether the drawn surface can hide what is drawn
  // after it.
  bool depth_write;
  bool cull_back_faces = false;
};

// The caller owns the module and must destroy it, or store it in a cache that does. The name
// serves the error message.
Result<VkShaderModule> create_shader_module(VkDevice device, std::span<const std::uint32_t> words,
                                            std::string_view name) {
  VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
  // Vulkan wants the size in bytes although the code pointer is to 32-bit words: 5 words give 20.
  info.codeSize = words.size_bytes();
  info.pCode = words.data();
  VkShaderModule module = VK_NULL_HANDLE;
  if (auto ok = check(vkCreateShaderModule(device, &info, nullptr, &module),
                      fmt::format("creating shader \"{}\"", name));
      !ok) {
    return std::unexpected(ok.error());
  }
  return module;
}

// Fills in the fixed state the pipelines share and takes the rest from the shape. The create info
// points at locals of this function, which is enough because Vulkan reads them during the create
// call. The caller owns the resulting pipeline.
Result<VkPipeline> build_pipeline(VkDevice device, VkRenderPass render_pass,
                                  const PipelineShape& shape) {
  std::array<VkPipelineShaderStageCreateInfo, 2> stages{};
  stages[0] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
               nullptr,
               0,
               VK_SHADER_STAGE_VERTEX_BIT,
               shape.vertex_shader,
               "main",
               nullptr};
  stages[1] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
               nullptr,
               0,
               VK_SHADER_STAGE_FRAGMENT_BIT,
               shape.fragment_shader,
               "main",
               nullptr};

  VkPipelineVertexInputStateCreateInfo vertex_input{
      VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
  vertex_input.vertexBindingDescriptionCount = static_cast<std::uint32_t>(shape.bindings.size());
  vertex_input.pVertexBindingDescriptions = shape.bindings.data();
  vertex_input.vertexAttributeDescriptionCount =
      static_cast<std::uint32_t>(shape.attributes.size());
  vertex_input.pVertexAttributeDescriptions = shape.attributes.data();
  VkPipelineInputAssemblyStateCreateInfo assembly{
      VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
  assembly.topology = shape.topology;
  VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
  // The counts are fixed here, but the rectangles themselves are dynamic state: draw code must set
  // viewport and scissor in the command buffer. In return, one pipeline serves targets of any
  // size.
  viewport.viewportCount = 1;
  viewport.scissorCount = 1;
  VkPipelineRasterizationStateCreateInfo raster{
      VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
  raster.polygonMode = VK_POLYGON_MODE_FILL;
  raster.cullMode = shape.cull_back_faces ? VK_CULL_MODE_BACK_BIT : VK_CULL_MODE_NONE;
  // Counter-clockwise triangles are the front, which is how quad_mesh orders its indices. Changing
  // this would make culled materials show their insides.
  raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
  raster.lineWidth = 1.0f;
  VkPipelineMultisampleStateCreateInfo multisample{
      VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
  multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
  VkPipelineDepthStencilStateCreateInfo depth{
      VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
  // The test stays on even for shapes that write no depth, so blended surfaces are still hidden
  // behind nearer opaque ones.
  depth.depthTestEnable = VK_TRUE;
  depth.depthWriteEnable = shape.depth_write ? VK_TRUE : VK_FALSE;
  // Larger depth is nearer: a fragment at 0.6 replaces one at 0.4. Equal depths pass too, so of
  // two surfaces at the same depth the later draw shows.
  depth.depthCompareOp = VK_COMPARE_OP_GREATER_OR_EQUAL;  // reversed depth
  VkPipelineColorBlendAttachmentState blend{};
  blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                         VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  // Expects colour not yet multiplied by alpha. With source alpha 0.25 the colour is 0.25 * source
  // + 0.75 * target. Alpha uses factor one for the source instead, so over a target alpha of 1 it
  // gives 0.25 + 0.75 = 1 and an opaque target stays opaque.
  if (shape.blend) {
    blend.blendEnable = VK_TRUE;
    blend.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
  }
  VkPipelineColorBlendStateCreateInfo blending{
      VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
  blending.attachmentCount = 1;
  blending.pAttachments = &blend;
  // State listed here is ignored in the create info and has to be set while recording.
  std::array dynamic_states{VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
  VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
  dynamic.dynamicStateCount = static_cast<std::uint32_t>(dynamic_states.size());
  dynamic.pDynamicStates = dynamic_states.data();

  VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
  info.stageCount = static_cast<std::uint32_t>(stages.size());
  info.pStages = stages.data();
  info.pVertexInputState = &vertex_input;
  info.pInputAssemblyState = &assembly;
  info.pViewportState = &viewport;
  info.pRasterizationState = &raster;
  info.pMultisampleState = &multisample;
  info.pDepthStencilState = &depth;
  info.pColorBlendState = &blending;
  info.pDynamicState = &dynamic;
  info.layout = shape.layout;
  info.renderPass = render_pass;
  VkPipeline pipeline = VK_NULL_HANDLE;
  if (auto ok =
          check(vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline),
                fmt::format("creating the pipeline of \"{}\"", shape.name));
      !ok) {
    return std::unexpected(ok.error());
  }
  return pipeline;
}

// Also works on a half-filled set, since Vulkan ignores the destruction of a null handle;
// create_pipelines relies on this when it fails midway.
void destroy_pipelines(VkDevice device, const FormatPipelines& set) {
  for (VkPipeline pipeline : {set.grid, set.lines})
    vkDestroyPipeline(device, pipeline, nullptr);
  for (const auto& [material, pipeline] : set.materials)
    vkDestroyPipeline(device, pipeline, nullptr);
}

// The mesh vertex as the renderer's vertex stage reads it. It reads no normal; the normal stays
// in the vertex for picking and later materials.
constexpr std::array mesh_bindings{
    VkVertexInputBindingDescription{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX}};
// The first number is the shader location and must match the inputs of the mesh vertex shader.
// Location 1 is left out, and the stride of the whole Vertex makes the fetch step over the field
// not listed.
constexpr std::array mesh_attributes{
    VkVertexInputAttributeDescription{0, 0, VK_FORMAT_R32G32B32_SFLOAT, offsetof(Vertex, position)},
    VkVertexInputAttributeDescription{2, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(Vertex, uv)}};

}  // namespace

// Picks the depth format, then makes the layouts. If a layout fails, the unique_ptr destroys the
// library, and its destructor frees those already made.
Result<std::unique_ptr<PipelineLibrary>> PipelineLibrary::create(
    std::shared_ptr<GpuContext> context) {
  std::unique_ptr<PipelineLibrary> library(new PipelineLibrary(std::move(context)));
  VkFormatProperties depth_properties;
  vkGetPhysicalDeviceFormatProperties(library->context_->physical_device(), VK_FORMAT_D32_SFLOAT,
                                      &depth_properties);
  // The format has to be settled here, before the first render pass: render passes and the depth
  // images of targets both read it, and a framebuffer's depth image must have the format of its
  // pass.
  if (!(depth_properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT)) {
    library->depth_format_ = VK_FORMAT_D16_UNORM;  // always supported
  }
  if (auto ok = library->create_layouts(); !ok) return std::unexpected(ok.error());
  return library;
}

// The GPU must have finished all work that uses these objects; Renderer's destructor waits for it
// before letting the library go. Layouts that were not made are still null, which the destroy
// calls accept.
PipelineLibrary::~PipelineLibrary() {
  VkDevice device = context_->device();
  for (auto& [format, set] : pipelines_)
    destroy_pipelines(device, set);
  for (auto& [key, pass] : render_passes_)
    vkDestroyRenderPass(device, pass, nullptr);
  for (auto& [name, module] : shaders_)
    vkDestroyShaderModule(device, module, nullptr);
  vkDestroyPipelineLayout(device, mesh_layout_, nullptr);
  vkDestroyPipelineLayout(device, grid_layout_, nullptr);
  vkDestroyPipelineLayout(device, line_layout_, nullptr);
  vkDestroyDescriptorSetLayout(device, material_set_layout_, nullptr);
  vkDestroyDescriptorSetLayout(device, grid_set_layout_, nullptr);
}

// The handles are written straight into the members, so a failure halfway leaves the earlier ones
// for the destructor to release.
Result<void> PipelineLibrary::create_layouts() {
  VkDevice device = context_->device();
  // Image and sampler are separate descriptors, not a combined one. Descriptor sets written for
  // materials, and the fragment shaders reading them, have to keep to these numbers and types.
  std::array material_bindings{fragment_binding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER),
                               fragment_binding(1, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE),
                               fragment_binding(2, VK_DESCRIPTOR_TYPE_SAMPLER),
                               fragment_binding(3, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE)};
  VkDescriptorSetLayoutCreateInfo set_info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
  set_info.bindingCount = static_cast<std::uint32_t>(material_bindings.size());
  set_info.pBindings = material_bindings.data();
  if (auto ok =
          check(vkCreateDescriptorSetLayout(device, &set_info, nullptr, &material_set_layout_),
                "vkCreateDescriptorSetLayout");
      !ok) {
    return ok;
  }
  auto grid_binding = fragment_binding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
  // The create info is reused for the grid, so both the count and the pointer must be replaced;
  // the old count of 4 would read past the single binding.
  set_info.bindingCount = 1;
  set_info.pBindings = &grid_binding;
  if (auto ok = check(vkCreateDescriptorSetLayout(device, &set_info, nullptr, &grid_set_layout_),
                      "vkCreateDescriptorSetLayout");
      !ok) {
    return ok;
  }

  // 64 bytes from offset 0 hold one matrix of sixteen 4-byte floats. Code that pushes it must name
  // the vertex stage and stay within this range.
  VkPushConstantRange matrix{VK_SHADER_STAGE_VERTEX_BIT, 0, 64};
  // Makes a pipeline layout with at most one set and one push range. With a null set the count is
  // 0, and Vulkan then does not look at the pointer.
  auto make_layout = [&](VkDescriptorSetLayout set, bool push_matrix, VkPipelineLayout* out) {
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = set != VK_NULL_HANDLE ? 1 : 0;
    info.pSetLayouts = &set;
    info.pushConstantRangeCount = push_matrix ? 1 : 0;
    info.pPushConstantRanges = &matrix;
    return check(vkCreatePipelineLayout(device, &info, nullptr, out), "vkCreatePipelineLayout");
  };
  // Meshes get a set and the matrix, the grid a set alone, and lines the matrix alone.
  if (auto ok = make_layout(material_set_layout_, true, &mesh_layout_); !ok) return ok;
  if (auto ok = make_layout(grid_set_layout_, false, &grid_layout_); !ok) return ok;
  return make_layout(VK_NULL_HANDLE, true, &line_layout_);
}

// Returns a module that the library owns, so callers must not destroy it. The cache compares the
// address of the name, not its text; callers pass string literals, whose addresses stay valid for
// the life of the program.
Result<VkShaderModule> PipelineLibrary::shader(const char* name) {
  if (auto found = shaders_.find(name); found != shaders_.end()) return found->second;
  auto words = embedded_shader(name);
  if (!words) return std::unexpected(Error{fmt::format("no embedded shader \"{}\"", name)});
  auto module = create_shader_module(context_->device(), *words, name);
  // A failed creation is not stored, so the next request tries again.
  if (module) shaders_.emplace(name, *module);
  return module;
}

// The cache key is the format together with the final layout, because the layout is baked into the
// pass. Two passes that differ in the layout alone can still use the same pipelines.
Result<VkRenderPass> PipelineLibrary::render_pass(VkFormat color_format,
                                                  VkImageLayout final_layout) {
  auto key = std::pair{color_format, final_layout};
  if (auto found = render_passes_.find(key); found != render_passes_.end()) return found->second;

  std::array<VkAttachmentDescription, 2> attachments{};
  attachments[0].format = color_format;
  attachments[0].samples = VK_SAMPLE_COUNT_1_BIT;
  attachments[0].loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
  attachments[0].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
  attachments[0].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
  attachments[0].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
  // Undefined lets the pass start from whatever layout the image is in, at the price of its old
  // contents. Nothing is lost, since the pass clears it; a pass that loads the image would need
  // its real layout here.
  attachments[0].initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  attachments[0].finalLayout = final_layout;
  // Depth starts as a copy of the colour description, so it is cleared and single-sampled as well,
  // and a change to the colour fields above reaches depth unless it is overridden below.
  attachments[1] = attachments[0];
  attachments[1].format = depth_format_;
  // Depth is used within the pass and not afterwards, so the driver need not write it back to
  // memory.
  attachments[1].storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
  attachments[1].finalLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;

  // The indices fix the attachment order: framebuffers have to supply colour first and depth
  // second, and clear values follow the same order.
  VkAttachmentReference color_ref{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
  VkAttachmentReference depth_ref{1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
  VkSubpassDescription subpass{};
  subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
  subpass.colorAttachmentCount = 1;
  subpass.pColorAttachments = &color_ref;
  subpass.pDepthStencilAttachment = &depth_ref;

  // Depth is tested and written in the early or the late fragment stage, depending on the shader,
  // so both are named.
  constexpr VkPipelineStageFlags attachment_stages = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                                     VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                                     VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
  std::array<VkSubpassDependency, 2> dependencies{};
  // The previous frame's use of the same attachments (and reads after read-back).
  dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
  dependencies[0].dstSubpass = 0;
  // The transfer stage is included because a read-back may still be copying the image when the
  // next pass wants to clear it. That copy only reads, so it needs ordering but no entry in the
  // access mask.
  dependencies[0].srcStageMask = attachment_stages | VK_PIPELINE_STAGE_TRANSFER_BIT;
  // Frames in flight can share one target and its depth image. Making the earlier writes available
  // here keeps the new clear from racing with them.
  dependencies[0].srcAccessMask =
      VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
  dependencies[0].dstStageMask = attachment_stages;
  dependencies[0].dstAccessMask =
      VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT |
      VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT;
  // Read-back and sampling of the finished image.
  dependencies[1].srcSubpass = 0;
  dependencies[1].dstSubpass = VK_SUBPASS_EXTERNAL;
  // Colour alone is handed on, as depth is not stored. The change to the final layout also happens
  // before the destination stages start, so a copy or a fragment shader finds the image in that
  // layout.
  dependencies[1].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
  dependencies[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  dependencies[1].dstStageMask =
      VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
  dependencies[1].dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_SHADER_READ_BIT;

  VkRenderPassCreateInfo info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
  info.attachmentCount = static_cast<std::uint32_t>(attachments.size());
  info.pAttachments = attachments.data();
  info.subpassCount = 1;
  info.pSubpasses = &subpass;
  info.dependencyCount = static_cast<std::uint32_t>(dependencies.size());
  info.pDependencies = dependencies.data();
  VkRenderPass pass = VK_NULL_HANDLE;
  if (auto ok = check(vkCreateRenderPass(context_->device(), &info, nullptr, &pass),
                      "vkCreateRenderPass");
      !ok) {
    return std::unexpected(ok.error());
  }
  // Stored after success only, so a failed creation is retried on the next request.
  render_passes_.emplace(key, pass);
  return pass;
}

Result<VkRenderPass> PipelineLibrary::format_pass(VkFormat color_format) {
  // Any render pass of the format will do: pipelines only need a compatible one.
  return render_pass(color_format, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
}

// The returned pointer stays valid while the library lives, because a std::map does not move its
// elements when others are added. The set behind it can still grow as material_pipeline adds to
// it.
Result<const FormatPipelines*> PipelineLibrary::pipelines(VkFormat color_format) {
  if (auto found = pipelines_.find(color_format); found != pipelines_.end()) {
    return &found->second;
  }
  auto pass = format_pass(color_format);
  if (!pass) return std::unexpected(pass.error());
  // The set is complete before it is stored; on failure the format stays absent, and has_pipelines
  // keeps returning false for it.
  auto made = create_pipelines(*pass);
  if (!made) return std::unexpected(made.error());
  return &pipelines_.emplace(color_format, std::move(*made)).first->second;
}

// Materials are told apart by pointer, so adding the same one twice does nothing, while an equal
// copy counts as another. Nothing is built here: formats that already have their set get the
// pipeline when the material is first drawn.
void PipelineLibrary::add_material(std::shared_ptr<const MaterialPipeline> material) {
  if (std::ranges::find(materials_, material) == materials_.end()) {
    materials_.push_back(std::move(material));
  }
}

Result<VkPipeline> PipelineLibrary::material_pipeline(
    VkFormat color_format, const std::shared_ptr<const MaterialPipeline>& material) {
  auto set = pipelines(color_format);
  if (!set) return std::unexpected(set.error());
  // The call above may just have built the set with this material in it, in which case the search
  // succeeds at once.
  if (auto found = (*set)->materials.find(material.get()); found != (*set)->materials.end()) {
    return found->second;
  }
  // The set's map uses the raw pointer as key. Keeping a shared_ptr in the list stops the material
  // from being freed and another one from taking its address, which would then find the wrong
  // pipeline.
  add_material(material);
  auto pass = format_pass(color_format);
  if (!pass) return std::unexpected(pass.error());
  auto made = create_material_pipeline(*pass, *material);
  // The set came back as const, so the new pipeline goes in through the map itself. A failed build
  // is not stored and is tried again at the next draw.
  if (made) pipelines_.at(color_format).materials.emplace(material.get(), *made);
  return made;
}

// The vertex module is shared and stays cached, while the fragment module belongs to the material
// and lives for this call only. It is released whether or not the build succeeds.
Result<VkPipeline> PipelineLibrary::create_material_pipeline(VkRenderPass render_pass,
                                                             const MaterialPipeline& material) {
  auto vertex = shader("mesh_vertex");
  if (!vertex) return std::unexpected(vertex.error());
  auto fragment = create_shader_module(context_->device(), material.fragment_shader, material.name);
  if (!fragment) return std::unexpected(fragment.error());
  // Depth is written unless the material is drawn after the opaque ones. The unlit pipeline thus
  // blends and writes depth, while unlit_blended blends and leaves depth alone, so surfaces behind
  // it can still be drawn later.
  auto made = build_pipeline(context_->device(), render_pass,
                             {material.name, *vertex, *fragment, mesh_layout_,
                              VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, mesh_bindings, mesh_attributes,
                              material.blend, !material.after_opaque, material.cull_back_faces});
  vkDestroyShaderModule(context_->device(), *fragment, nullptr);  // the pipeline keeps its code
  return made;
}

// Builds the whole set or none of it. The caller gets ownership of the pipelines and stores them
// under the format.
Result<FormatPipelines> PipelineLibrary::create_pipelines(VkRenderPass render_pass) {
  // A line vertex is 28 bytes: three floats of position at offset 0, then four floats of colour at
  // offset 12.
  std::array line_bindings{
      VkVertexInputBindingDescription{0, sizeof(LineVertex), VK_VERTEX_INPUT_RATE_VERTEX}};
  std::array line_attributes{VkVertexInputAttributeDescription{0, 0, VK_FORMAT_R32G32B32_SFLOAT,
                                                               offsetof(LineVertex, position)},
                             VkVertexInputAttributeDescription{1, 0, VK_FORMAT_R32G32B32A32_SFLOAT,
                                                               offsetof(LineVertex, color)}};
  FormatPipelines set;
  // Errors after the first pipeline must leave through here, because the set has no destructor
  // that would free the handles already in it.
  auto fail = [&](Error error) -> Result<FormatPipelines> {
    destroy_pipelines(context_->device(), set);
    return std::unexpected(std::move(error));
  };
  // Builds one of the fixed pipelines from two cached shaders. Both kinds blend and do not write
  // depth: scene surfaces hide them, but they hide nothing themselves.
  auto built_in = [&](const char* vertex_name, const char* fragment_name, VkPipelineLayout layout,
                      VkPrimitiveTopology topology,
                      std::span<const VkVertexInputBindingDescription> bindings,
                      std::span<const VkVertexInputAttributeDescription> attributes,
                      VkPipeline& slot) -> Result<void> {
    auto vertex = shader(vertex_name);
    if (!vertex) return std::unexpected(vertex.error());
    auto fragment = shader(fragment_name);
    if (!fragment) return std::unexpected(fragment.error());
    const std::string name = fragment_name;
    auto made = build_pipeline(
        context_->device(), render_pass,
        {name, *vertex, *fragment, layout, topology, bindings, attributes, true, false});
    if (!made) return std::unexpected(made.error());
    slot = *made;
    return {};
  };
  // No vertex buffer is bound for the grid; its vertex shader has to work out positions without
  // attributes.
  if (auto ok = built_in("grid_vertex", "grid_fragment", grid_layout_,
                         VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, {}, {}, set.grid);
      !ok) {
    return fail(ok.error());
  }
  // In a line list each pair of vertices is a line of its own: 6 vertices draw 3 separate lines.
  if (auto ok =
          built_in("line_vertex", "line_fragment", line_layout_, VK_PRIMITIVE_TOPOLOGY_LINE_LIST,
                   line_bindings, line_attributes, set.lines);
      !ok) {
    return fail(ok.error());
  }
  // Covers the materials known by now, so that their first draw into this format does not have to
  // stop and build.
  for (const auto& material : materials_) {
    auto made = create_material_pipeline(render_pass, *material);
    if (!made) return fail(made.error());
    set.materials.emplace(material.get(), *made);
  }
  return set;
}

}  // namespace renderer::detail
