/*
 * Stores a built ImGui font atlas in one file and restores it without rasterising. Saving writes a
 * magic string, the caller's key, the texture's data, the custom rectangles, the fonts and the
 * texels, then a checksum over all of it. Loading checks the checksum first, then reads the same
 * fields in the same order, and clears the atlas if anything does not fit. Writer and Reader copy
 * values in their memory layout, so serialise and deserialise have to be changed together.
 */
#include "renderer/ui_font_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <fmt/core.h>
#include <imgui.h>

namespace renderer {
namespace {

// Names the file layout. The key covers only the font sources, so a change to the layout needs a
// new string here, or old files would be read wrongly.
constexpr std::string_view magic = "tarn-ui-font-atlas-1";
// What a damaged count can ask for is bounded before anything is allocated.
constexpr std::uint32_t max_side = 16384;
// 1,048,576 entries, the limit for rectangles, for fonts and for the glyphs of one font.
constexpr std::uint32_t max_items = 1u << 20;

// FNV-1a over eight bytes at a step (then the rest byte by byte): the check of megabytes of
// texels in about a millisecond.
std::uint64_t checksum_of(std::string_view bytes) {
  constexpr std::uint64_t prime = 0x100000001b3ull;
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::size_t at = 0;
  // 20 bytes are taken as two words and then four single bytes.
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    // memcpy because the data need not be aligned for a 64-bit read. Words are in the machine's
    // byte order, so the hash differs between byte orders.
    std::memcpy(&word, bytes.data() + at, sizeof word);
    hash = (hash ^ word) * prime;
  }
  for (; at < bytes.size(); ++at)
    hash = (hash ^ static_cast<unsigned char>(bytes[at])) * prime;
  return hash;
}

class Writer {
 public:
  template <typename T>
  void put(const T& value) {
    // Copying an object as raw bytes is defined only for such types.
    static_assert(std::is_trivially_copyable_v<T>);
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void put_bytes(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
  }
  // The bytes and, last, the checksum of them.
  std::string finish() {
    // The argument is computed before put appends, so the checksum does not include itself.
    put(checksum_of(bytes_));
    // Empties the writer, so finish is for one call only.
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const char> bytes) : bytes_(bytes) {}
  template <typename T>
  bool get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // at_ never passes the end, so the subtraction cannot wrap, as at_ plus a huge size could.
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool get_bytes(void* data, std::size_t size) {
    if (bytes_.size() - at_ < size) return false;
    std::memcpy(data, bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  // False for a missing count as well as for one above the limit.
  bool count(std::uint32_t& value) { return get(value) && value <= max_items; }
  bool at_end() const { return at_ == bytes_.size(); }

 private:
  std::span<const char> bytes_;
  std::size_t at_ = 0;
};

// The glyph as stored: its bit fields spelled out.
struct StoredGlyph {
  // Written with its padding as it lies in memory, so reordering or resizing fields changes the
  // file layout.
  std::uint32_t codepoint;
  std::uint8_t colored;
  std::uint8_t visible;
  float advance_x, x0, y0, x1, y1, u0, v0, u1, v1;
};

struct StoredRect {
  std::uint16_t width, height, x, y;
  std::uint32_t glyph_id;
  float advance_x, offset_x, offset_y;
  // Pointers mean nothing in another run, hence an index.
  std::int32_t font;  // index into the atlas's fonts, -1 for none
};

struct StoredFont {
  float size, ascent, descent;
  std::uint16_t fallback_char, ellipsis_char, dot_char;
  std::int32_t metrics_total_surface;
};

void write_font(Writer& out, const ImFont& font) {
  out.put(StoredFont{font.FontSize, font.Ascent, font.Descent,
                     static_cast<std::uint16_t>(font.FallbackChar),
                     static_cast<std::uint16_t>(font.EllipsisChar),
                     static_cast<std::uint16_t>(font.DotChar), font.MetricsTotalSurface});
  out.put(static_cast<std::uint32_t>(font.Glyphs.Size));
  for (const ImFontGlyph& g : font.Glyphs) {
    out.put(StoredGlyph{g.Codepoint, static_cast<std::uint8_t>(g.Colored),
                        static_cast<std::uint8_t>(g.Visible), g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1,
                        g.U0, g.V0, g.U1, g.V1});
  }
}

bool read_font(Reader& in, ImFontAtlas& atlas) {
  StoredFont stored;
  std::uint32_t glyphs = 0;
  if (!in.get(stored) || !in.count(glyphs)) return false;
  ImFont* font = IM_NEW(ImFont);
  // Added before the glyphs are read, so that a failure halfway leaves the font to be freed when
  // load_font_atlas clears the atlas.
  atlas.Fonts.push_back(font);  // the atlas owns it from here
  font->ContainerAtlas = &atlas;
  font->FontSize = stored.size;
  font->Ascent = stored.ascent;
  font->Descent = stored.descent;
  font->FallbackChar = static_cast<ImWchar>(stored.fallback_char);
  font->EllipsisChar = static_cast<ImWchar>(stored.ellipsis_char);
  font->DotChar = static_cast<ImWchar>(stored.dot_char);
  font->MetricsTotalSurface = stored.metrics_total_surface;
  font->Glyphs.resize(static_cast<int>(glyphs));
  for (ImFontGlyph& g : font->Glyphs) {
    StoredGlyph s;
    // The lookup table is sized by the largest code point, so a wild value would ask for a huge
    // one.
    if (!in.get(s) || s.codepoint > IM_UNICODE_CODEPOINT_MAX) return false;
    g.Codepoint = s.codepoint;
    g.Colored = s.colored != 0;
    g.Visible = s.visible != 0;
    g.AdvanceX = s.advance_x;
    g.X0 = s.x0, g.Y0 = s.y0, g.X1 = s.x1, g.Y1 = s.y1;
    g.U0 = s.u0, g.V0 = s.v0, g.U1 = s.u1, g.V1 = s.v1;
  }
  // The lookup tables are not stored but derived from the glyphs, so the glyphs and the fallback
  // character have to be set before this.
  font->BuildLookupTable();
  return true;
}

std::string serialise(const ImFontAtlas& atlas, std::uint64_t key) {
  Writer out;
  out.put_bytes(magic.data(), magic.size());
  out.put(key);
  out.put(static_cast<std::uint32_t>(atlas.TexWidth));
  out.put(static_cast<std::uint32_t>(atlas.TexHeight));
  out.put(atlas.TexUvWhitePixel);
  out.put(atlas.TexUvLines);
  out.put(static_cast<std::int32_t>(atlas.PackIdMouseCursors));
  out.put(static_cast<std::int32_t>(atlas.PackIdLines));
  out.put(static_cast<std::uint32_t>(atlas.CustomRects.Size));
  for (const ImFontAtlasCustomRect& r : atlas.CustomRects) {
    std::int32_t font = -1;
    for (int i = 0; i < atlas.Fonts.Size; ++i) {
      // Turns the font pointer into its index; a rectangle without a font keeps -1.
      if (atlas.Fonts[i] == r.Font) font = i;
    }
    out.put(StoredRect{r.Width, r.Height, r.X, r.Y, r.GlyphID, r.GlyphAdvanceX, r.GlyphOffset.x,
                       r.GlyphOffset.y, font});
  }
  out.put(static_cast<std::uint32_t>(atlas.Fonts.Size));
  for (const ImFont* font : atlas.Fonts)
    write_font(out, *font);
  // One byte per texel. TexPixelsAlpha8 must be set, which save_font_atlas checks beforehand.
  out.put_bytes(atlas.TexPixelsAlpha8, std::size_t(atlas.TexWidth) * atlas.TexHeight);
  return out.finish();
}

// Returns false on the first thing that does not fit and may leave the atlas half filled; the
// caller clears it.
bool deserialise(std::span<const char> bytes, std::uint64_t key, ImFontAtlas& atlas) {
  std::uint64_t checksum = 0;
  if (bytes.size() < sizeof checksum) return false;
  std::memcpy(&checksum, bytes.data() + bytes.size() - sizeof checksum, sizeof checksum);
  bytes = bytes.first(bytes.size() - sizeof checksum);
  // Checked before any field is read, so a cut-off or altered file is turned away as a whole.
  if (checksum_of({bytes.data(), bytes.size()}) != checksum) return false;
  Reader in(bytes);
  std::string stored_magic(magic.size(), '\0');
  std::uint64_t stored_key = 0;
  std::uint32_t width = 0, height = 0, rects = 0, fonts = 0;
  std::int32_t pack_cursors = -1, pack_lines = -1;
  // The operands run left to right and stop at the first failure, so their order is the order of
  // the fields in the file.
  if (!in.get_bytes(stored_magic.data(), stored_magic.size()) || stored_magic != magic ||
      !in.get(stored_key) || stored_key != key || !in.get(width) || !in.get(height) || width == 0 ||
      height == 0 || width > max_side || height > max_side || !in.get(atlas.TexUvWhitePixel) ||
      !in.get(atlas.TexUvLines) || !in.get(pack_cursors) || !in.get(pack_lines) ||
      !in.count(rects)) {
    return false;
  }
  std::vector<std::int32_t> rect_fonts;
  for (std::uint32_t i = 0; i < rects; ++i) {
    StoredRect s;
    if (!in.get(s)) return false;
    ImFontAtlasCustomRect r;
    r.Width = s.width, r.Height = s.height, r.X = s.x, r.Y = s.y;
    r.GlyphID = s.glyph_id;
    r.GlyphAdvanceX = s.advance_x;
    r.GlyphOffset = ImVec2(s.offset_x, s.offset_y);
    atlas.CustomRects.push_back(r);
    rect_fonts.push_back(s.font);
  }
  // Both values are indices into the rectangles; a negative one is let through.
  if (pack_cursors >= static_cast<std::int32_t>(rects) ||
      pack_lines >= static_cast<std::int32_t>(rects) || !in.count(fonts)) {
    return false;
  }
  for (std::uint32_t i = 0; i < fonts; ++i) {
    if (!read_font(in, atlas)) return false;
  }
  // Rectangles come before the fonts in the file, so their font indices can be resolved only now.
  for (std::uint32_t i = 0; i < rects; ++i) {
    const std::int32_t font = rect_fonts[i];
    if (font >= atlas.Fonts.Size) return false;
    atlas.CustomRects[static_cast<int>(i)].Font = font < 0 ? nullptr : atlas.Fonts[font];
  }
  const std::size_t pixels = std::size_t(width) * height;
  // The atlas frees its texels with ImGui's allocator, so they have to come from it.
  atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixels));
  // Bytes left over after the texels mean another layout and are refused too.
  if (!in.get_bytes(atlas.TexPixelsAlpha8, pixels) || !in.at_end()) return false;
  atlas.TexWidth = static_cast<int>(width);
  atlas.TexHeight = static_cast<int>(height);
  atlas.TexUvScale = ImVec2(1.0f / width, 1.0f / height);
  atlas.PackIdMouseCursors = pack_cursors;
  atlas.PackIdLines = pack_lines;
  // An atlas without fonts counts as a failed load.
  atlas.TexReady = fonts > 0;
  return atlas.TexReady;
}

}  // namespace

std::uint64_t font_atlas_key(std::string_view sources) {
  return checksum_of(sources);
}

std::optional<std::filesystem::path> default_ui_font_cache() {
  std::filesystem::path folder;
  // A variable that is set but empty is treated as unset. With only HOME=/root the result is
  // /root/.cache/tarn_xr/ui_font_atlas.bin; with neither variable there is no cache.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != 0) {
    folder = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    folder = std::filesystem::path(home) / ".cache";
  } else {
    return std::nullopt;
  }
  return folder / "tarn_xr" / "ui_font_atlas.bin";
}

Result<void> save_font_atlas(const ImFontAtlas& atlas, std::uint64_t key,
                             const std::filesystem::path& file) {
  if (!atlas.TexReady || atlas.TexPixelsAlpha8 == nullptr) {
    return std::unexpected(Error{"the font atlas is not built"});
  }
  const std::string bytes = serialise(atlas, key);
  std::error_code error;
  // A failure here is not checked on its own, because opening or writing the file below then fails
  // and is reported.
  std::filesystem::create_directories(file.parent_path(), error);
  // A name of this process's own, so that two starts never write the same file.
  const std::filesystem::path partial = fmt::format("{}.{}.partial", file.string(), getpid());
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::filesystem::remove(partial, error);
      return std::unexpected(Error{fmt::format("cannot write {}", partial.string())});
    }
  }
  // The partial file lies in the same folder, so on POSIX the rename replaces the old file in one
  // step and a reader sees either the old or the new one, whole.
  std::filesystem::rename(partial, file, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return std::unexpected(Error{fmt::format("cannot replace {}", file.string())});
  }
  return {};
}

Result<void> load_font_atlas(ImFontAtlas& atlas, std::uint64_t key,
                             const std::filesystem::path& file) {
  // The atlas loses its former contents even if loading then fails.
  atlas.Clear();
  // Opened at the end, so that tellg gives the file size; a failed tellg returns -1, which the
  // next step turns into 0.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::unexpected(Error{fmt::format("no font atlas at {}", file.string())});
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    return std::unexpected(Error{fmt::format("cannot read {}", file.string())});
  }
  if (!deserialise(bytes, key, atlas)) {
    atlas.Clear();
    return std::unexpected(
        Error{fmt::format("the font atlas {} is stale or damaged", file.string())});
  }
  return {};
}

}  // namespace renderer
