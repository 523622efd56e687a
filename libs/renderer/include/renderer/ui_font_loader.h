#pragma once

// The UI's font atlas made apart from any ImGui context, so that a start can rasterise it on a
// thread of its own while Vulkan and the captures start; a UI context is then made over it.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "renderer/error.h"

struct ImFontAtlas;

namespace renderer {

struct UiFontAtlasDeleter {
  void operator()(ImFontAtlas* atlas) const;
};
using UiFontAtlas = std::unique_ptr<ImFontAtlas, UiFontAtlasDeleter>;

// The UI fonts at these sizes (load_ui_fonts: from the cache file when it holds them) in an
// atlas of their own, its texels also made RGBA, as the Vulkan back end uploads them.
Result<UiFontAtlas> load_ui_font_atlas(std::span<const float> sizes_pixels,
                                       const std::optional<std::filesystem::path>& cache);

// load_ui_font_atlas on the thread "ui-fonts", started at construction, joined by take() or the
// destructor. ImGui counts its allocations in the current context, so the thread is started
// only while none is current, and the owner makes none before take(); else take() loads.
class UiFontAtlasLoader {
 public:
  UiFontAtlasLoader(std::vector<float> sizes_pixels, std::optional<std::filesystem::path> cache);
  UiFontAtlasLoader(const UiFontAtlasLoader&) = delete;
  UiFontAtlasLoader& operator=(const UiFontAtlasLoader&) = delete;
  ~UiFontAtlasLoader() = default;  // the thread is joined

  // Waits for the atlas and hands it over; a second call loads again.
  Result<UiFontAtlas> take();

 private:
  std::vector<float> sizes_;
  std::optional<std::filesystem::path> cache_;
  std::optional<Result<UiFontAtlas>> loaded_;
  std::jthread thread_;  // last: it goes first, before what it writes
};

}  // namespace renderer
