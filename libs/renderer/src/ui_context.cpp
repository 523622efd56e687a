/*
 * Runs one ImGui context with its own font atlas, optionally joined to a GLFW window and to a
 * Vulkan renderer. A frame goes through new_frame, the caller's widgets, end_frame and then
 * record, which writes the draw commands. ImGui keeps its current context in a global, so each
 * method selects its own context first; new_frame and end_frame leave it selected, while io and
 * record put the caller's back.
 */
#include "renderer/ui_context.h"

#include <array>
#include <cmath>
#include <span>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_vulkan.h>

#include "renderer/renderer.h"
#include "renderer_log.h"

namespace renderer {
namespace {

void log_vulkan_failure(VkResult result) {
  // Negative VkResult values are errors; positive ones such as VK_SUBOPTIMAL_KHR are mere status
  // and are not logged.
  if (result < 0) renderer_log().error("ImGui Vulkan back end: {}", vk_result_name(result));
}

// Keeps the caller's current ImGui context around a call into one context.
class CurrentContext {
 public:
  explicit CurrentContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~CurrentContext() {
    // With no context current before, the one selected here stays current.
    if (previous_ != nullptr) ImGui::SetCurrentContext(previous_);
  }
  // A copy would restore the previous context a second time, at the wrong moment.
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;

 private:
  ImGuiContext* previous_;
};

bool is_srgb(VkFormat format) {
  return format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_R8G8B8A8_SRGB;
}

// The sRGB-encoded byte of each value as the linear byte that an sRGB target encodes back to it.
const std::array<ImU32, 256>& srgb_decode_table() {
  // Built on the first call and shared by later ones.
  static const std::array<ImU32, 256> table = [] {
    std::array<ImU32, 256> made{};
    for (int i = 0; i < 256; ++i) {
      const float encoded = float(i) / 255.0f;
      // The sRGB curve is linear near black and a power above it. Byte 128 is 0.502 encoded and
      // about 0.216 linear, so it maps to 55; bytes 0 to 6 all round to 0.
      const float linear =
          encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
      made[i] = static_cast<ImU32>(std::lround(linear * 255.0f));
    }
    return made;
  }();
  return table;
}

// Vertex colours in place (the frame's draw data is made anew by every ImGui::Render); alpha
// stays as it is.
void decode_vertex_colors(ImDrawData& data) {
  // ImGui's colours are already sRGB-encoded, and an sRGB target encodes what is written to it
  // once more. Without this step the UI would come out too bright.
  const auto& table = srgb_decode_table();
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (ImDrawVert& vertex : data.CmdLists[list]->VtxBuffer) {
      const ImU32 c = vertex.col;
      vertex.col = (c & IM_COL32_A_MASK) |
                   table[(c >> IM_COL32_R_SHIFT) & 0xFF] << IM_COL32_R_SHIFT |
                   table[(c >> IM_COL32_G_SHIFT) & 0xFF] << IM_COL32_G_SHIFT |
                   table[(c >> IM_COL32_B_SHIFT) & 0xFF] << IM_COL32_B_SHIFT;
    }
  }
}

}  // namespace

// On success the new context is left current.
Result<std::unique_ptr<UiContext>> UiContext::create(const UiOptions& options) {
  const std::span<const float> sizes = options.font_sizes.empty()
                                           ? std::span(&options.font_size, 1)
                                           : std::span<const float>(options.font_sizes);
  auto atlas = options.fonts != nullptr ? options.fonts->take()
                                        : load_ui_font_atlas(sizes, options.font_cache);
  if (!atlas) return std::unexpected(atlas.error());
  ImGuiContext* previous = ImGui::GetCurrentContext();
  std::unique_ptr<UiContext> ui(new UiContext());
  ui->target_format_ = options.target_format;
  ui->atlas_ = std::move(*atlas);
  // A context given an atlas does not own it, so atlas_ has to outlive context_.
  ui->context_ = ImGui::CreateContext(ui->atlas_.get());
  ImGui::SetCurrentContext(ui->context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window positions are not persisted
  io.LogFilename = nullptr;
  io.DisplaySize = options.display_size;
  ImGui::StyleColorsDark();

  // The destructor finds its own context current and leaves none, so the caller's is put back
  // after the reset.
  auto fail = [&](Error error) -> Result<std::unique_ptr<UiContext>> {
    ui.reset();
    ImGui::SetCurrentContext(previous);
    return std::unexpected(std::move(error));
  };
  if (options.window != nullptr) {
    ui->glfw_backend_ = ImGui_ImplGlfw_InitForVulkan(options.window, true);
    if (!ui->glfw_backend_) return fail(Error{"ImGui's GLFW back end did not start"});
  }
  if (options.renderer != nullptr) {
    if (auto ok = ui->initialise_vulkan(*options.renderer); !ok) return fail(ok.error());
  }
  return ui;
}

Result<void> UiContext::initialise_vulkan(Renderer& renderer) {
  const GpuContext& gpu = *renderer.context();
  VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 4};
  VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
  // ImGui's back end frees single sets, which Vulkan permits only for pools made with this flag.
  pool_info.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
  pool_info.maxSets = 4;
  pool_info.poolSizeCount = 1;
  pool_info.pPoolSizes = &size;
  if (auto ok = check(vkCreateDescriptorPool(gpu.device(), &pool_info, nullptr, &descriptor_pool_),
                      "vkCreateDescriptorPool");
      !ok) {
    return ok;
  }
  auto pass = renderer.ui_render_pass(target_format_);
  if (!pass) return std::unexpected(pass.error());
  ImGui_ImplVulkan_InitInfo info{};
  info.Instance = gpu.instance();
  info.PhysicalDevice = gpu.physical_device();
  info.Device = gpu.device();
  info.QueueFamily = gpu.queue_family();
  info.Queue = gpu.queue();
  info.DescriptorPool = descriptor_pool_;
  info.Subpass = 0;
  // One vertex buffer per frame in flight: a frame's buffer is reused only after it finished.
  info.MinImageCount = Renderer::frames_in_flight;
  // ImGui cycles through this many vertex buffers, one step per draw.
  info.ImageCount = Renderer::frames_in_flight;
  info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
  info.CheckVkResultFn = &log_vulkan_failure;
  if (!ImGui_ImplVulkan_Init(&info, *pass)) {
    return std::unexpected(Error{"ImGui's Vulkan back end did not start"});
  }
  // Set only after a successful start, since the destructor shuts down the back end by this flag.
  vulkan_backend_ = true;
  renderer_ = &renderer;
  auto commands = renderer.frame_commands();
  if (!commands) return std::unexpected(commands.error());
  if (!ImGui_ImplVulkan_CreateFontsTexture(*commands)) {
    return std::unexpected(Error{"uploading the UI font failed"});
  }
  // The upload buffer must outlive the copy.
  if (auto ok = renderer.finish(); !ok) return ok;
  // Allowed only now that the copy has finished.
  ImGui_ImplVulkan_DestroyFontUploadObjects();
  return {};
}

UiContext::~UiContext() {
  if (context_ == nullptr) return;
  // Vulkan objects may not be destroyed while submitted commands still use them.
  if (renderer_ != nullptr) (void)renderer_->finish();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  // The back ends keep their state in the current context, so they shut down before it is
  // destroyed.
  if (vulkan_backend_) ImGui_ImplVulkan_Shutdown();
  if (glfw_backend_) ImGui_ImplGlfw_Shutdown();
  if (descriptor_pool_ != VK_NULL_HANDLE) {
    vkDestroyDescriptorPool(renderer_->context()->device(), descriptor_pool_, nullptr);
  }
  ImGui::DestroyContext(context_);
  // Another context that was current stays so; this one, gone, leaves none current.
  ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

// The reference stays usable after the guard has gone, because the ImGuiIO belongs to context_.
ImGuiIO& UiContext::io() const {
  CurrentContext current(context_);
  return ImGui::GetIO();
}

void UiContext::new_frame(float delta_seconds) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  if (glfw_backend_) {
    ImGui_ImplGlfw_NewFrame();
  } else {
    // ImGui needs a positive time step, so zero or a negative value becomes a sixtieth of a
    // second. With a GLFW back end delta_seconds is ignored, as that back end measures time
    // itself.
    io.DeltaTime = delta_seconds > 0.0f ? delta_seconds : 1.0f / 60.0f;
  }
  if (vulkan_backend_) ImGui_ImplVulkan_NewFrame();
  ImGui::NewFrame();
  frame_ended_ = false;
}

void UiContext::end_frame() {
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  frame_ended_ = true;
}

bool UiContext::wants_pointer() const {
  return io().WantCaptureMouse;
}
bool UiContext::wants_keyboard() const {
  return io().WantCaptureKeyboard;
}

void UiContext::record(VkCommandBuffer commands) {
  // Nothing is drawn before end_frame, or for a second call in the same frame. The latter would
  // also decode the colours twice, as they are changed in place.
  if (!vulkan_backend_ || !frame_ended_) return;
  CurrentContext current(context_);
  ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return;
  if (is_srgb(target_format_)) decode_vertex_colors(*data);
  ImGui_ImplVulkan_RenderDrawData(data, commands);
  // The back end keeps one vertex buffer per frame in flight: one draw per ended frame.
  frame_ended_ = false;
}

}  // namespace renderer
