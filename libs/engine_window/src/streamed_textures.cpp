/*
 * Moves the newest frame of each texture stream into the GPU texture cached for its image,
 * creating that texture when needed. A stream that fails is logged and skipped, so the others
 * still get their upload.
 */
#include "engine_window/streamed_textures.h"

#include <fmt/format.h>

namespace engine_window {

void upload_streamed_textures(std::optional<engine::MainThreadResMut<RenderDevice>> device,
                              std::optional<engine::Res<StreamedTextures>> streamed,
                              engine::ResMut<GpuAssetCache> cache,
                              engine::ResMut<TextureContentChanged> content) {
  // Returning before take_newest leaves pending frames with their streams while there is no
  // renderer.
  if (!device || (*device)->renderer == nullptr || !streamed) return;
  renderer::Renderer& renderer = *(*device)->renderer;
  for (const StreamedTexture& entry : (*streamed)->entries) {
    if (!entry.stream) continue;
    std::optional<renderer::StreamedFrame> frame = entry.stream->take_newest();
    if (!frame) continue;
    std::shared_ptr<renderer::Texture> texture = cache->texture(entry.image.id());
    // The cached texture is reused from frame to frame; a missing one or a change of format leads
    // to a new one, which replaces the cache entry.
    if (!texture || texture->format() != entry.format) {
      auto made = renderer.create_texture(frame->width(), frame->height(), entry.format);
      if (!made) {
        cache->log().warn(fmt::format("The streamed image {} cannot be drawn: {}",
                                      entry.image.id().value, made.error().message));
        continue;
      }
      texture = *made;
      cache->put(entry.image.id(), texture);
    }
    if (auto uploaded = renderer.upload(*texture, *frame); !uploaded) {
      cache->log().warn(fmt::format("The streamed image {} cannot be drawn: {}",
                                    entry.image.id().value, uploaded.error().message));
      continue;
    }
    // Reached only after a successful upload; this function sets the flag but does not clear it.
    content->changed = true;
  }
}

}  // namespace engine_window
