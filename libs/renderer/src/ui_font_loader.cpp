/*
 * Loads the UI fonts into an ImGui atlas and builds its texture, on a background thread where
 * possible. The loader starts on construction, and take() joins the thread and hands over the
 * result, or loads on the caller's thread if none was started.
 */
#include "renderer/ui_font_loader.h"

#include <pthread.h>

#include <imgui.h>

#include "renderer/ui_font.h"

namespace renderer {

void UiFontAtlasDeleter::operator()(ImFontAtlas* atlas) const {
  IM_DELETE(atlas);
}

Result<UiFontAtlas> load_ui_font_atlas(std::span<const float> sizes_pixels,
                                       const std::optional<std::filesystem::path>& cache) {
  auto files = find_ui_font_files();
  if (!files) return std::unexpected(files.error());
  UiFontAtlas atlas(IM_NEW(ImFontAtlas));
  if (auto fonts = load_ui_fonts(*atlas, *files, sizes_pixels, cache); !fonts)
    return std::unexpected(fonts.error());
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // Called for its side effect: it rasterises the glyphs now and the atlas keeps the pixels.
  atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
  return atlas;
}

UiFontAtlasLoader::UiFontAtlasLoader(std::vector<float> sizes_pixels,
                                     std::optional<std::filesystem::path> cache)
    : sizes_(std::move(sizes_pixels)), cache_(std::move(cache)) {
  // ImGui's current context is by default a global shared by all threads, and its allocator
  // touches it.
  if (ImGui::GetCurrentContext() != nullptr) return;
  thread_ = std::jthread([this] {
    pthread_setname_np(pthread_self(), "ui-fonts");
    loaded_ = load_ui_font_atlas(sizes_, cache_);
  });
}

Result<UiFontAtlas> UiFontAtlasLoader::take() {
  if (thread_.joinable()) thread_.join();
  if (!loaded_) return load_ui_font_atlas(sizes_, cache_);
  Result<UiFontAtlas> taken = std::move(*loaded_);
  // A further call finds nothing stored and loads afresh.
  loaded_.reset();
  return taken;
}

}  // namespace renderer
