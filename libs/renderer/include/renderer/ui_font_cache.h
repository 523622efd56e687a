#pragma once

// A built UI font atlas kept in a file: its texture and its fonts' glyphs and metrics, saved
// under a key of everything it was built from, so that a later start skips the rasterising.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "renderer/error.h"

struct ImFontAtlas;

namespace renderer {

// The key of an atlas built from the sources `sources` spells out.
std::uint64_t font_atlas_key(std::string_view sources);

// The atlas file in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache); none without
// either.
std::optional<std::filesystem::path> default_ui_font_cache();

// Writes a built atlas under `key`. The file is replaced whole: written beside it, then renamed.
Result<void> save_font_atlas(const ImFontAtlas& atlas, std::uint64_t key,
                             const std::filesystem::path& file);

// Fills `atlas` (cleared first) from a file saved under the same key. A missing, stale or
// damaged file is an error and leaves the atlas empty.
Result<void> load_font_atlas(ImFontAtlas& atlas, std::uint64_t key,
                             const std::filesystem::path& file);

}  // namespace renderer
