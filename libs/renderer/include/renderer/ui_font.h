#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/error.h"

struct ImFont;
struct ImFontAtlas;

namespace renderer {

// The font files the UI uses, found at run time: DejaVu Sans for text and Symbola for the
// symbols and pictographs in menu labels. Searched in TARN_UI_FONT_DIR (when set) and under
// /usr/share/fonts.
struct UiFontFiles {
  std::filesystem::path text;
  std::optional<std::filesystem::path> symbols;
};
Result<UiFontFiles> find_ui_font_files();

// Loads the fonts into the atlas at `size_pixels` and builds it. Pictographs beyond U+FFFF
// (this ImGui keeps 16-bit characters) are drawn into private-use characters; `ui_text` maps a
// label onto them.
Result<void> load_ui_fonts(ImFontAtlas& atlas, const UiFontFiles& files, float size_pixels);
// The same at several sizes, one font each in the order given (the first is ImGui's default).
// With a cache file the atlas is read from it when it was saved from the same files, sizes and
// ranges; else it is built and saved there.
Result<std::vector<ImFont*>> load_ui_fonts(
    ImFontAtlas& atlas, const UiFontFiles& files, std::span<const float> sizes_pixels,
    const std::optional<std::filesystem::path>& cache = std::nullopt);

// The cache key of the atlas of these files at these sizes: the files as they are now (path,
// size, time written), the sizes, the ranges and ImGui's version.
std::uint64_t ui_font_atlas_key(const UiFontFiles& files, std::span<const float> sizes_pixels);

// A UTF-8 label as the UI font draws it: pictographs U+1F300..U+1F6FF and U+1F900..U+1F9FF
// become their private-use characters, variation selectors are dropped, anything else stays.
// Malformed UTF-8 is kept byte for byte (ImGui shows it as the replacement character).
std::string ui_text(std::string_view utf8);

}  // namespace renderer
