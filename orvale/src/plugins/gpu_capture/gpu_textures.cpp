/*
 * Brings captured frames into textures and tells the main world which images got a new one. On the
 * render side, extraction copies the registry, prepare_gpu_textures takes the newest frame of each
 * capture and imports or copies it, and the image ids go into GpuCaptureFreshFrameIds. The next
 * extraction merges those ids into the main world's pending set, which trigger_material_refresh
 * empties by touching the matching materials. Nothing is taken from the receivers until a capture
 * context has been published.
 */
#include "plugins/gpu_capture/gpu_textures.h"

#include <algorithm>

namespace orvale::plugins::gpu_capture {
namespace {

// Only the newest waiting frame counts; the older ones are released.
std::optional<CaptureFrameMessage> newest_frame(FrameReceiver& receiver) {
  std::optional<CaptureFrameMessage> newest;
  // Drains the queue without waiting: of three waiting frames, the first two are overwritten and
  // the third is returned. An empty queue gives no value.
  while (auto frame = receiver.try_recv())
    newest = std::move(*frame);
  return newest;
}

// Import: the frame's shared texture becomes the image's texture, once per shared texture.
bool import_frame(renderer::Renderer& renderer, engine_window::GpuAssetCache& cache,
                  engine::AssetId<engine::Image> image, const CaptureFrameMessage& frame) {
  const auto& shared = frame.texture;
  // Checked before the texture is marked, so a frame refused here does not use up the single
  // import of its shared texture.
  if (frame.width != shared->width() || frame.height != shared->height()) {
    gpu_capture_log().warn("Frame size {}×{} does not match GPU texture {}×{}", frame.width,
                           frame.height, shared->width(), shared->height());
    return false;
  }
  // True means an earlier frame already imported this memory. The texture samples it in place, so
  // the new pixels show without another import and no material has to be refreshed.
  if (shared->mark_imported()) return false;
  auto texture = renderer.wrap_host_pixels(
      {shared->address(), shared->mapped_size(), shared->width(), shared->height(), shared});
  if (!texture) {
    gpu_capture_log().error("Importing the GPU capture texture: {}", texture.error().message);
    return false;
  }
  cache.keep(image, std::move(*texture));
  return true;
}

// Copy: the frame is copied into the image's texture, made anew only for the first frame; true
// when the texture is new or changed its size.
bool copy_frame(renderer::Renderer& renderer, engine_window::GpuAssetCache& cache,
                engine::AssetId<engine::Image> image, const CaptureFrameMessage& frame) {
  // The texture of the previous frame is reused where there is one, so materials that hold it stay
  // valid.
  std::shared_ptr<renderer::Texture> texture = cache.texture(image);
  bool fresh = false;
  // A texture on host memory wraps a capture's own pixels; copying needs one that the renderer
  // created itself.
  if (!texture || texture->on_host_memory()) {
    auto made = renderer.create_texture(frame.width, frame.height, VK_FORMAT_B8G8R8A8_SRGB,
                                        renderer::TextureAlpha::opaque);
    if (!made) {
      gpu_capture_log().error("Creating the GPU capture texture: {}", made.error().message);
      return false;
    }
    texture = std::move(*made);
    cache.keep(image, texture);
    fresh = true;
  }
  // Compared before the upload, while the texture still has the size of the previous frame: going
  // from 1920×1080 to 2560×1440 reports a refresh although the texture object is kept.
  fresh = fresh || texture->width() != frame.width || texture->height() != frame.height;
  const auto pixels = frame.texture->pixels();
  // The first factor is widened so that the product is computed in size_t; 3840×2160 needs
  // 33,177,600 bytes. The test below is what allows pixels.first(bytes), which requires at least
  // that many elements; extra bytes at the end are ignored.
  const std::size_t bytes = std::size_t{frame.width} * frame.height * 4;
  if (bytes > pixels.size()) {
    gpu_capture_log().warn("Frame size {}×{} does not match GPU texture {}×{}", frame.width,
                           frame.height, frame.texture->width(), frame.texture->height());
    return false;
  }
  if (auto copied = renderer.upload(*texture, {frame.width, frame.height, pixels.first(bytes)});
      !copied) {
    gpu_capture_log().error("Copying the GPU capture frame: {}", copied.error().message);
    return false;
  }
  return fresh;
}

}  // namespace

void setup_gpu_capture(CaptureContextSlot& slot, const renderer::GpuContext& device) {
  // Called again on later updates, so this early return is what keeps the first context in place.
  if (slot.context()) return;
  slot.publish(std::make_shared<const GpuCaptureContext>(capture_context_for(device)));
  gpu_capture_log().info("GPU capture X11+{} bridge ready", GpuCaptureContext::backend);
}

void publish_capture_context(std::optional<engine::Res<engine_window::RenderGpuContext>> gpu,
                             engine::Res<GpuCaptureBridge> bridge) {
  // Two things may still be absent: the resource itself, and the context inside it. Either way the
  // next update tries again.
  if (gpu && (*gpu)->context) setup_gpu_capture(*bridge->slot, *(*gpu)->context);
}

void extract_render_registry(
    engine::Extract<std::optional<engine::Res<GpuCaptureRegistry>>> registry,
    engine::ResMut<GpuCaptureRenderRegistry> render_registry) {
  // Cleared before the registry is looked for, so a missing registry leaves no entries of an
  // earlier frame behind.
  render_registry->entries.clear();
  if (!registry.has_value()) return;
  for (const GpuCaptureEntry& entry : (*registry)->entries)
    render_registry->entries.push_back({entry.image.id(), entry.receiver});
}

void sync_material_refresh_to_main_world(engine::MainWorld main,
                                         engine::Res<GpuCaptureFreshFrameIds> fresh) {
  if (fresh->ids.empty()) return;
  // Merged into the set rather than assigned, so ids that the main world has not handled yet are
  // kept.
  main->resource_mut<GpuCapturePendingMaterialRefresh>().ids.insert(fresh->ids.begin(),
                                                                    fresh->ids.end());
}

void prepare_gpu_textures(
    std::optional<engine::MainThreadResMut<engine_window::RenderDevice>> device,
    std::optional<engine::Res<GpuCaptureRenderRegistry>> registry,
    engine::Res<GpuCaptureBridge> bridge, engine::ResMut<engine_window::GpuAssetCache> cache,
    engine::ResMut<GpuCaptureFreshFrameIds> fresh,
    engine::ResMut<engine_window::TextureContentChanged> content) {
  // The ids live from one prepare step to the next, which gives the extraction in between its
  // chance to read them. Clearing comes before the early returns, so a frame that prepares nothing
  // does not hand over old ids again. The test through read() avoids mutable access when there is
  // nothing to clear.
  if (!fresh.read().ids.empty()) fresh->ids.clear();
  if (!registry || !device || (*device)->renderer == nullptr) return;
  renderer::Renderer& renderer = *(*device)->renderer;
  const auto context = bridge->slot->context();
  if (!context) return;
  for (const GpuCaptureRenderRegistry::Entry& entry : (*registry)->entries) {
    std::optional<CaptureFrameMessage> frame = newest_frame(*entry.receiver);
    if (!frame) continue;
    content->changed = true;  // sampled in place, a texture shows the new frame unchanged
    // Counted before the outcome is known, so frames that needed no new texture, or failed, are
    // included here but not in textures_made.
    ++fresh->frames_taken;
    const bool refreshed = context->import_host_memory
                               ? import_frame(renderer, *cache, entry.image, *frame)
                               : copy_frame(renderer, *cache, entry.image, *frame);
    if (!refreshed) continue;
    fresh->ids.insert(entry.image.value);
    ++fresh->textures_made;
  }
}

void report_first_drawn_frames(engine::Res<GpuCaptureRenderRegistry> registry,
                               engine::Res<engine_window::ExtractedFrame> frame,
                               engine::Res<engine_window::FrameDrawing> drawing,
                               engine::Res<engine_window::GpuAssetCache> cache,
                               engine::ResMut<GpuCaptureFirstDrawn> first) {
  const std::uint64_t drawn = drawing->frames_drawn;
  // The same count as at the last look means that no further frame was drawn, so the search
  // through the meshes is skipped.
  if (drawn == first.read().frames_drawn) return;
  first->frames_drawn = drawn;
  for (const GpuCaptureRenderRegistry::Entry& entry : registry->entries) {
    if (first.read().reported.contains(entry.image.value)) continue;
    const std::shared_ptr<renderer::Texture> texture = cache->texture(entry.image);
    if (!texture) continue;
    // A cached texture alone proves nothing was shown; some mesh of the extracted frame must use
    // that very texture object.
    const bool on_a_panel = std::ranges::any_of(frame->meshes, [&](const renderer::MeshDraw& draw) {
      return draw.material.texture == texture;
    });
    if (!on_a_panel) continue;
    first->reported.insert(entry.image.value);
    gpu_capture_log().info("{} ({}×{})", first_drawn_line, texture->width(), texture->height());
  }
}

void trigger_material_refresh(engine::Res<GpuCaptureRegistry> registry,
                              engine::ResMut<GpuCapturePendingMaterialRefresh> pending,
                              engine::ResMut<engine::Assets<GpuPanelMaterial>> materials) {
  if (pending.read().ids.empty()) return;
  // The set is taken out whole, so each id is acted on once; an id whose entry has left the
  // registry is simply dropped.
  const std::set<std::uint64_t> taken = std::exchange(pending->ids, {});
  for (const GpuCaptureEntry& entry : registry->entries) {
    // The returned pointer is not needed: the mutable access itself marks the material as changed.
    if (taken.contains(entry.image.id().value)) (void)materials->get_mut(entry.material);
  }
}

}  // namespace orvale::plugins::gpu_capture
