/*
 * Finds the UI fonts, fills an ImGui atlas with them at each requested size, and rewrites text so
 * that pictographs can be shown. Loading tries the cache file first, if one is given, and
 * otherwise rasterises the fonts and saves the result. Pictographs are moved to private-use
 * characters by one table, which the atlas builder and ui_text both read. Text has to go through
 * ui_text before it is drawn, or its pictographs will not match the glyphs in the atlas.
 */
#include "renderer/ui_font.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <fmt/core.h>
#include <imgui.h>
#include <stb_truetype.h>

#include "renderer/ui_font_cache.h"
#include "renderer_log.h"

namespace renderer {
namespace {

constexpr std::string_view text_font_name = "DejaVuSans.ttf";
// Tried in this order; the first one found is used.
constexpr std::string_view symbol_font_names[] = {"Symbola_hint.ttf", "Symbola.ttf"};

// Supplementary-plane pictograph blocks and the private-use characters they are drawn into.
struct PictographBlock {
  char32_t first;
  char32_t end;  // one past the last
  // ImWchar is 16 bits wide by default and cannot hold these code points. The blocks move to
  // 0xE000-0xE3FF and 0xE400-0xE4FF, so U+1F600 becomes 0xE300. A new block must not overlap these
  // ranges and must stay in the private-use area.
  ImWchar private_first;
};
constexpr PictographBlock pictograph_blocks[] = {
    {0x1F300, 0x1F700, 0xE000},  // pictographs, emoticons, transport and map symbols
    {0x1F900, 0x1FA00, 0xE400},  // supplemental symbols and pictographs
};

// Text ranges of DejaVu Sans, and the symbol blocks taken from Symbola where DejaVu has none.
constexpr ImWchar text_ranges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2000,
                                   0x206F, 0x20A0, 0x20CF, 0x2100, 0x214F, 0x2190, 0x21FF,
                                   0x2300, 0x23FF, 0x2460, 0x24FF, 0x2500, 0x27BF, 0x2B00,
                                   0x2BFF, 0xFFFD, 0xFFFD, 0};
// Inclusive first and last pairs, ended by 0. ImGui keeps the pointer until the atlas is built, so
// the arrays need static storage.
constexpr ImWchar symbol_ranges[] = {0x2190, 0x21FF, 0x2300, 0x23FF, 0x2460, 0x24FF,
                                     0x25A0, 0x27BF, 0x2B00, 0x2BFF, 0};

std::optional<std::filesystem::path> find_in(const std::filesystem::path& folder,
                                             std::string_view name) {
  // With an error_code the file system calls report failure through it instead of throwing; an
  // unreadable or absent folder simply yields no font.
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  for (std::filesystem::recursive_directory_iterator
           it(folder, std::filesystem::directory_options::skip_permission_denied, error),
       end;
       it != end; it.increment(error)) {
    if (error) break;
    // The whole file name has to match, case included. Directory order is unspecified, so among
    // several copies any one may be returned.
    if (it->path().filename() == name) return it->path();
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> find_font(std::string_view name) {
  if (const char* folder = std::getenv("TARN_UI_FONT_DIR")) {
    // A folder without the font is no error; the search goes on in the system fonts.
    if (auto found = find_in(folder, name)) return found;
  }
  return find_in("/usr/share/fonts", name);
}

Result<std::vector<unsigned char>> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(Error{fmt::format("cannot read font {}", path.string())});
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

struct PendingGlyph {
  // An index, because the atlas may move its rectangles as more are added.
  int rect;
  // The original code point, since the symbol font knows the glyph by that and not by its
  // private-use one.
  char32_t codepoint;
  float scale;  // of the symbol font at the glyph's size
};

// Adds one custom atlas rectangle per pictograph the symbol font has, before the atlas is built.
std::vector<PendingGlyph> reserve_pictographs(ImFontAtlas& atlas, ImFont* font,
                                              const stbtt_fontinfo& info, float scale,
                                              float ascent) {
  std::vector<PendingGlyph> pending;
  for (const PictographBlock& block : pictograph_blocks) {
    for (char32_t cp = block.first; cp < block.end; ++cp) {
      // Index 0 means the font has no such glyph.
      if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
      int x0, y0, x1, y1, advance, bearing;
      stbtt_GetCodepointBitmapBox(&info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
      stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
      // A glyph without ink gets no rectangle, as ImGui asserts a positive size.
      if (x1 <= x0 || y1 <= y0) continue;
      auto private_cp = static_cast<ImWchar>(block.private_first + (cp - block.first));
      // The box is relative to the baseline with y growing downwards, while ImGui wants an offset
      // from the top of the line. With an ascent of 15 and y0 of -12 the glyph starts 3 pixels
      // below the top.
      int rect = atlas.AddCustomRectFontGlyph(font, private_cp, x1 - x0, y1 - y0,
                                              std::round(advance * scale),
                                              ImVec2(static_cast<float>(x0), ascent + y0));
      pending.push_back({rect, cp, scale});
    }
  }
  return pending;
}

std::vector<ImFont*> fonts_of(const ImFontAtlas& atlas) {
  return {atlas.Fonts.begin(), atlas.Fonts.end()};
}

}  // namespace

// Hashes a text of all that shapes the atlas, so a change to any of it misses the cache. The "2/1"
// repeats the OversampleH values set in build_ui_fonts and has to change with them. File contents
// are not read: size and modification time stand for them.
std::uint64_t ui_font_atlas_key(const UiFontFiles& files, std::span<const float> sizes_pixels) {
  std::string made = fmt::format("imgui {} oversample 2/1;", IMGUI_VERSION_NUM);
  for (const auto& file : {std::optional(files.text), files.symbols}) {
    // Without a symbol font its entry is left out, so installing one later changes the key.
    if (!file) continue;
    std::error_code error;
    const auto bytes = std::filesystem::file_size(*file, error);
    const auto written = std::filesystem::last_write_time(*file, error);
    made += fmt::format("{} {} {};", file->string(), bytes, written.time_since_epoch().count());
  }
  for (float size : sizes_pixels)
    made += fmt::format("{};", size);
  for (const auto* ranges : {text_ranges, symbol_ranges}) {
    for (const ImWchar* c = ranges; *c != 0; ++c)
      made += fmt::format("{:x},", *c);
    made += ';';
  }
  for (const PictographBlock& block : pictograph_blocks) {
    made += fmt::format("{:x}-{:x}@{:x};", std::uint32_t(block.first), std::uint32_t(block.end),
                        block.private_first);
  }
  return font_atlas_key(made);
}

Result<UiFontFiles> find_ui_font_files() {
  auto text = find_font(text_font_name);
  // Only the text font is required. Without a symbol font the UI still works, with a warning.
  if (!text) {
    return std::unexpected(Error{
        fmt::format("the UI font {} was not found (package fonts-dejavu-core)", text_font_name)});
  }
  UiFontFiles files{*text, std::nullopt};
  for (std::string_view name : symbol_font_names) {
    if ((files.symbols = find_font(name))) break;
  }
  if (!files.symbols)
    renderer_log().warn(
        "Symbol font not found (package fonts-symbola): menu icons "
        "are drawn as replacement characters");
  return files;
}

namespace {

// Every size rasterised by stb_truetype, and the pictographs drawn into the built atlas.
Result<std::vector<ImFont*>> build_ui_fonts(ImFontAtlas& atlas, const UiFontFiles& files,
                                            std::span<const float> sizes_pixels) {
  atlas.Clear();
  // stb_truetype keeps pointers into these buffers, so they have to live until the last pictograph
  // is drawn.
  std::vector<unsigned char> symbol_data;
  stbtt_fontinfo symbol_info{};
  stbtt_fontinfo text_info{};
  std::vector<unsigned char> text_data;
  // The text font is parsed here only for its ascent, which places the pictographs; without
  // symbols that is not needed.
  if (files.symbols) {
    auto data = read_file(*files.symbols);
    if (!data) return std::unexpected(data.error());
    symbol_data = std::move(*data);
    if (!stbtt_InitFont(&symbol_info, symbol_data.data(),
                        stbtt_GetFontOffsetForIndex(symbol_data.data(), 0))) {
      return std::unexpected(Error{fmt::format("cannot parse font {}", files.symbols->string())});
    }
    auto read = read_file(files.text);
    if (!read) return std::unexpected(read.error());
    text_data = std::move(*read);
    if (!stbtt_InitFont(&text_info, text_data.data(),
                        stbtt_GetFontOffsetForIndex(text_data.data(), 0))) {
      return std::unexpected(Error{fmt::format("cannot parse font {}", files.text.string())});
    }
  }
  std::vector<ImFont*> fonts;
  std::vector<PendingGlyph> pictographs;
  for (float size_pixels : sizes_pixels) {
    ImFontConfig text_config;
    text_config.OversampleH = 2;
    ImFont* font =
        atlas.AddFontFromFileTTF(files.text.c_str(), size_pixels, &text_config, text_ranges);
    if (font == nullptr) {
      return std::unexpected(Error{fmt::format("cannot load font {}", files.text.string())});
    }
    fonts.push_back(font);
    if (!files.symbols) continue;
    ImFontConfig merge;
    // Adds the glyphs to the font just made instead of starting another, so the atlas holds one
    // font per size. Characters the text font already supplied are kept.
    merge.MergeMode = true;
    merge.OversampleH = 1;
    atlas.AddFontFromFileTTF(files.symbols->c_str(), size_pixels, &merge, symbol_ranges);
    const float symbol_scale = stbtt_ScaleForPixelHeight(&symbol_info, size_pixels);
    // The text font's ascent in pixels, as the atlas will place its baseline.
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&text_info, &ascent, &descent, &gap);
    float text_ascent = std::round(ascent * stbtt_ScaleForPixelHeight(&text_info, size_pixels));
    auto reserved = reserve_pictographs(atlas, font, symbol_info, symbol_scale, text_ascent);
    pictographs.insert(pictographs.end(), reserved.begin(), reserved.end());
  }
  // Packing decides where the reserved rectangles lie, so they can be drawn into only after this.
  if (!atlas.Build()) return std::unexpected(Error{"building the UI font atlas failed"});
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // Drawing goes into the atlas's own alpha texels. An RGBA copy requested before this loop would
  // lack the pictographs.
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  for (const PendingGlyph& glyph : pictographs) {
    const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(glyph.rect);
    // Rows are width bytes apart: in a 1024-wide atlas, a rectangle at X 10, Y 3 starts at byte
    // 3082.
    stbtt_MakeCodepointBitmap(&symbol_info, pixels + rect->Y * width + rect->X, rect->Width,
                              rect->Height, width, glyph.scale, glyph.scale,
                              static_cast<int>(glyph.codepoint));
  }
  return fonts;
}

}  // namespace

// Returns one font per size, in the order of sizes_pixels; the atlas owns them. A cache that
// cannot be read or written costs only time, as the fonts are then built from their files.
Result<std::vector<ImFont*>> load_ui_fonts(ImFontAtlas& atlas, const UiFontFiles& files,
                                           std::span<const float> sizes_pixels,
                                           const std::optional<std::filesystem::path>& cache) {
  if (!cache) return build_ui_fonts(atlas, files, sizes_pixels);
  const std::uint64_t key = ui_font_atlas_key(files, sizes_pixels);
  // The count check keeps the result in step with sizes_pixels, which callers may index alike.
  if (load_font_atlas(atlas, key, *cache) &&
      static_cast<std::size_t>(atlas.Fonts.Size) == sizes_pixels.size()) {
    return fonts_of(atlas);
  }
  auto built = build_ui_fonts(atlas, files, sizes_pixels);
  if (built) {
    if (auto saved = save_font_atlas(atlas, key, *cache); !saved) {
      renderer_log().warn("The UI font atlas is not cached: {}", saved.error().message);
    }
  }
  return built;
}

Result<void> load_ui_fonts(ImFontAtlas& atlas, const UiFontFiles& files, float size_pixels) {
  // The one size is viewed as a span of length one; the font remains reachable through the atlas.
  auto fonts = load_ui_fonts(atlas, files, std::span(&size_pixels, 1));
  if (!fonts) return std::unexpected(fonts.error());
  return {};
}

std::string ui_text(std::string_view utf8) {
  std::string out;
  // Enough for the whole result: a mapped pictograph shrinks from four bytes to three, selectors
  // vanish and the rest keeps its length.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // char may be signed, which would spoil the comparisons and shifts below.
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 1;
    bool whole = i + length <= utf8.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    }
    // ASCII and malformed bytes pass through one at a time, so decoding picks up again at the next
    // valid lead byte.
    if (!whole || length == 1) {
      out.push_back(utf8[i]);
      ++i;
      continue;
    }
    // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    char32_t cp = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // Neither font range covers the selectors, so they would show up as replacement characters.
    if (cp == 0xFE0E || cp == 0xFE0F) {  // text / emoji presentation selectors
      i += length;
      continue;
    }
    bool mapped = false;
    for (const PictographBlock& block : pictograph_blocks) {
      if (cp >= block.first && cp < block.end) {
        // U+1F600 (F0 9F 98 80) becomes 0xE300, written as EE 8C 80.
        char32_t p = block.private_first + (cp - block.first);  // three UTF-8 bytes
        out.push_back(static_cast<char>(0xE0 | (p >> 12)));
        out.push_back(static_cast<char>(0x80 | ((p >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (p & 0x3F)));
        mapped = true;
        break;
      }
    }
    if (!mapped) out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace renderer
