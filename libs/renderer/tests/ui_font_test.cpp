// The UI font: the files are found, every symbol the menus use has a glyph, an atlas kept in its
// cache file draws the same glyphs while a stale or damaged file is rebuilt, and the atlas made
// on the loader's thread is the one made in place.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "renderer/ui_font.h"
#include "renderer/ui_font_cache.h"
#include "renderer/ui_font_loader.h"

namespace renderer {
namespace {

// Follows a menu label from its text to its glyphs, and checks the cache that shortens the work.
// ui_text rewrites the label, find_ui_font_files locates the fonts, and load_ui_fonts builds an
// atlas from them. The fixture's tests build one atlas without a cache file and hold it, through
// expect_same_atlas, against atlases read from disk, rebuilt after damage or taken from
// UiFontAtlasLoader. A cache file is accepted only under the key that ui_font_atlas_key makes from
// the font files and sizes, so the tests spoil either the bytes or the key. Their files stay
// inside a ScratchFolder.
TEST(UiText, MapsPictographsOntoPrivateUseCharacters) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // The distance to the private use area is not one constant. 0x1F4BB, 0x1F6AA and 0x1F5D1 move
  // down by 0x11300 (0x1F4BB - 0x11300 = 0xE1BB), but 0x1F916 moves down by 0x11500 to 0xE416, so
  // a mapping with a single offset fails the table.
  const Case cases[] = {
      {"Exit", "Exit"},
      {"", ""},
      {"⚙", "⚙"},                               // in the basic plane: unchanged
      {"💻 Displays", "\xEE\x86\xBB Displays"},  // U+1F4BB -> U+E1BB
      {"🚪 Exit", "\xEE\x8E\xAA Exit"},          // U+1F6AA -> U+E3AA
      {"🤖", "\xEE\x90\x96"},                 // U+1F916 -> U+E416
      {"🗑️ Clear", "\xEE\x8B\x91 Clear"},  // U+1F5D1 with its emoji selector dropped
      {"Straße ℹ", "Straße ℹ"},
      {"bad \xF0\x9F tail", "bad \xF0\x9F tail"},  // truncated sequence kept byte for byte
      {"\xFF\xC3", "\xFF\xC3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui_text(c.input), c.expected) << c.input;
}

TEST(UiFont, CoversEverySymbolOfTheMenus) {
  auto files = find_ui_font_files();
  ASSERT_TRUE(files) << files.error().message;
  ASSERT_TRUE(files->symbols) << "fonts-symbola is installed by scripts/setup";
  ImFontAtlas atlas;
  ASSERT_TRUE(load_ui_fonts(atlas, *files, 16.0f));
  ImFont* font = atlas.Fonts[0];
  const char* labels[] = {"⚙",
                          "💻 Displays",
                          "👓 Glasses",
                          "⌨ Key Bindings",
                          "ℹ Advanced",
                          "🚪 Exit",
                          "🖊 Edit",
                          "💾 Save",
                          "❌ Cancel",
                          "🗑 Clear",
                          "🔄 Reset to Defaults",
                          "➕ Add Display",
                          "Straße Привет…"};
  for (const char* label : labels) {
    std::string text = ui_text(label);
    const char* p = text.c_str();
    while (*p != 0) {
      unsigned int c = 0;
      // The returned byte count moves p to the next character. With no end pointer the decoder
      // relies on the terminating zero of c_str().
      p += ImTextCharFromUtf8(&c, p, nullptr);
      // FindGlyph would hand back the fallback glyph for a missing character and hide the gap; the
      // NoFallback form returns null. ImWchar has 16 bits unless ImGui is built with wide
      // characters, so the label has to pass through ui_text first.
      EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
          << "no glyph for U+" << std::hex << c << " in \"" << label << "\"";
    }
  }
}

TEST(UiFont, MissingFolderFallsBackToTheSystemFonts) {
  setenv("TARN_UI_FONT_DIR", "/nonexistent", 1);
  auto files = find_ui_font_files();
  // The variable belongs to the whole process, so it is cleared before the first assertion: a
  // failing ASSERT returns at once and would leave it set for later tests.
  unsetenv("TARN_UI_FONT_DIR");
  ASSERT_TRUE(files);
  EXPECT_EQ(files->text.filename(), "DejaVuSans.ttf");
}

// A folder of the test's own, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string
    // rather than a literal.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ui-font-cache-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The order counts: fonts come out one per size in this order, so index 1 is the 10 pixel font.
constexpr float sizes[] = {16.0f, 10.0f, 20.0f};

// Everything the atlas draws with: its texture, its fonts' metrics and glyphs, and the custom
// rectangles (the mouse cursors among them).
void expect_same_atlas(const ImFontAtlas& a, const ImFontAtlas& b) {
  // Sizes are asserted before contents because the memcmp below reads width times height bytes
  // from both textures. An ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.TexWidth, b.TexWidth);
  ASSERT_EQ(a.TexHeight, b.TexHeight);
  ASSERT_NE(b.TexPixelsAlpha8, nullptr);
  EXPECT_EQ(
      std::memcmp(a.TexPixelsAlpha8, b.TexPixelsAlpha8, std::size_t(a.TexWidth) * a.TexHeight), 0);
  EXPECT_EQ(a.TexUvWhitePixel.x, b.TexUvWhitePixel.x);
  EXPECT_EQ(a.TexUvWhitePixel.y, b.TexUvWhitePixel.y);
  EXPECT_EQ(std::memcmp(a.TexUvLines, b.TexUvLines, sizeof a.TexUvLines), 0);
  EXPECT_EQ(a.PackIdMouseCursors, b.PackIdMouseCursors);
  ASSERT_EQ(a.CustomRects.Size, b.CustomRects.Size);
  for (int i = 0; i < a.CustomRects.Size; ++i) {
    const auto &ra = a.CustomRects[i], &rb = b.CustomRects[i];
    EXPECT_EQ(ra.X, rb.X);
    EXPECT_EQ(ra.Y, rb.Y);
    EXPECT_EQ(ra.Width, rb.Width);
    EXPECT_EQ(ra.GlyphID, rb.GlyphID);
  }
  ASSERT_EQ(a.Fonts.Size, b.Fonts.Size);
  for (int f = 0; f < a.Fonts.Size; ++f) {
    const ImFont &fa = *a.Fonts[f], &fb = *b.Fonts[f];
    EXPECT_EQ(fa.FontSize, fb.FontSize);
    EXPECT_EQ(fa.Ascent, fb.Ascent);
    EXPECT_EQ(fa.Descent, fb.Descent);
    EXPECT_EQ(fa.FallbackChar, fb.FallbackChar);
    EXPECT_EQ(fa.EllipsisChar, fb.EllipsisChar);
    // The back pointer must name the atlas that now holds the font, so a pointer value carried
    // over from the atlas that was saved would fail here.
    EXPECT_EQ(fb.ContainerAtlas, &b);
    ASSERT_EQ(fa.Glyphs.Size, fb.Glyphs.Size);
    for (int g = 0; g < fa.Glyphs.Size; ++g) {
      const ImFontGlyph &ga = fa.Glyphs[g], &gb = fb.Glyphs[g];
      EXPECT_EQ(ga.Codepoint, gb.Codepoint);
      EXPECT_EQ(ga.Visible, gb.Visible);
      // Nine floats lie in a row from AdvanceX: the advance, four corner positions and four
      // texture coordinates. The bit fields in front of them are compared by name above.
      EXPECT_EQ(std::memcmp(&ga.AdvanceX, &gb.AdvanceX, sizeof(float) * 9), 0)
          << "glyph U+" << std::hex << ga.Codepoint;
    }
    const std::string label = ui_text("💾 Save Straße Привет…");
    // Measuring goes through the font's character lookup tables, which the glyph loop does not
    // touch. The width limit of 1e9 and the wrap width of 0 keep the label on one uncut line.
    const ImVec2 size_a = fa.CalcTextSizeA(fa.FontSize, 1e9f, 0.0f, label.c_str());
    const ImVec2 size_b = fb.CalcTextSizeA(fb.FontSize, 1e9f, 0.0f, label.c_str());
    EXPECT_EQ(size_a.x, size_b.x);
    EXPECT_EQ(size_a.y, size_b.y);
    EXPECT_EQ(fa.FindGlyph(0x1234)->Codepoint, fb.FindGlyph(0x1234)->Codepoint) << "fallback";
  }
}

// Holds the reference atlas, built straight from the font files. A fatal failure in SetUp skips
// the test body, so the tests can count on files and built being filled.
class UiFontCache : public ::testing::Test {
 protected:
  void SetUp() override {
    auto found = find_ui_font_files();
    ASSERT_TRUE(found) << found.error().message;
    files = *found;
    ASSERT_TRUE(load_ui_fonts(built, files, sizes));
  }
  std::uint64_t key() const { return ui_font_atlas_key(files, sizes); }

  UiFontFiles files;
  ImFontAtlas built;
  ScratchFolder folder;
  // Initialised from folder, so it has to be declared after it. The "cache" folder does not exist
  // yet, and saving has to create it.
  std::filesystem::path file = folder.path() / "cache" / "atlas.bin";
};

TEST_F(UiFontCache, TheCachedAtlasDrawsTheSameGlyphs) {
  ImFontAtlas first;
  auto fonts = load_ui_fonts(first, files, sizes, file);
  ASSERT_TRUE(fonts) << fonts.error().message;
  ASSERT_TRUE(std::filesystem::is_regular_file(file)) << "built, then saved";
  expect_same_atlas(built, first);

  ImFontAtlas cached;
  // Reading the file directly shows that it is usable under this key; load_ui_fonts alone would
  // give the same glyphs by building them again.
  ASSERT_TRUE(load_font_atlas(cached, key(), file));
  expect_same_atlas(built, cached);
  ImFontAtlas through_fonts;
  fonts = load_ui_fonts(through_fonts, files, sizes, file);
  ASSERT_TRUE(fonts);
  ASSERT_EQ(fonts->size(), std::size(sizes));
  EXPECT_EQ((*fonts)[1]->FontSize, 10.0f) << "one font per size, in order";
  expect_same_atlas(built, through_fonts);
}

TEST_F(UiFontCache, AStaleOrDamagedFileIsRebuilt) {
  ASSERT_TRUE(save_font_atlas(built, key(), file));
  std::string saved;
  {
    std::ifstream in(file, std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Keeps the offsets below in range: saved.size() - 100 would wrap around for a shorter file.
  ASSERT_GT(saved.size(), 1000u);
  auto flipped = [&](std::size_t at) {
    std::string bytes = saved;
    // XOR with a mask that is not zero changes the byte whatever its value was.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first five cases change the length, the next three alter one byte at an unchanged length,
  // and the last has no valid content at all. Offset 28 is bound to the file's layout, so a change
  // to the header has to be followed here.
  const Case cases[] = {
      {"empty", ""},
      {"a few bytes", saved.substr(0, 10)},
      {"cut in half", saved.substr(0, saved.size() / 2)},
      {"one byte short", saved.substr(0, saved.size() - 1)},
      {"a byte more", saved + "x"},
      {"a texel changed", flipped(saved.size() - 100)},
      {"the width changed", flipped(28)},
      {"the checksum changed", flipped(saved.size() - 1)},
      {"not an atlas", std::string(4096, '\x7f')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the load.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    ImFontAtlas atlas;
    EXPECT_FALSE(load_font_atlas(atlas, key(), file));
    // The same atlas object goes on to load_ui_fonts, so fonts left over from the failed load
    // would end up beside the rebuilt ones.
    EXPECT_EQ(atlas.Fonts.Size, 0) << "nothing of a bad file is kept";
    ASSERT_TRUE(load_ui_fonts(atlas, files, sizes, file)) << "rebuilt";
    expect_same_atlas(built, atlas);
    ImFontAtlas again;
    EXPECT_TRUE(load_font_atlas(again, key(), file)) << "the rebuilt atlas replaced the file";
  }

  ASSERT_TRUE(save_font_atlas(built, key(), file));
  ImFontAtlas stale;
  EXPECT_FALSE(load_font_atlas(stale, key() + 1, file)) << "another key";
  // Differs from sizes only in the last entry, 21 instead of 20, which must be enough to change
  // the key.
  const float other_sizes[] = {16.0f, 10.0f, 21.0f};
  EXPECT_NE(ui_font_atlas_key(files, other_sizes), key());
  ImFontAtlas missing;
  EXPECT_FALSE(load_font_atlas(missing, key(), folder.path() / "none.bin"));
}

TEST_F(UiFontCache, AnUnwritableFolderStillGivesTheFonts) {
  // A path below a regular file can be neither created nor opened, whatever rights the user has;
  // permission bits would not stop root.
  std::ofstream(folder.path() / "file") << "a file, not a folder";
  ImFontAtlas atlas;
  auto fonts = load_ui_fonts(atlas, files, sizes, folder.path() / "file" / "atlas.bin");
  ASSERT_TRUE(fonts) << "the cache is only a shortcut";
  expect_same_atlas(built, atlas);
}

TEST_F(UiFontCache, TheLoadersThreadGivesTheSameAtlasAndRebuildsABadFile) {
  enum class Before { no_file, damaged_file, other_keys_file };
  for (const Before before : {Before::no_file, Before::damaged_file, Before::other_keys_file}) {
    SCOPED_TRACE(static_cast<int>(before));
    // Each round leaves a rebuilt file behind, so it is removed to give the next round its own
    // starting state.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file.parent_path());
    if (before == Before::damaged_file) {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, '\x7f');
    } else if (before == Before::other_keys_file) {
      // The content is intact and only the key is off by one, so the key alone must cause the
      // rebuild.
      ASSERT_TRUE(save_font_atlas(built, key() + 1, file));
    }
    // The loader is given sizes and a path but no font files. It has to find the same fonts itself
    // for the saved file to match key() below.
    UiFontAtlasLoader loader(std::vector<float>(std::begin(sizes), std::end(sizes)), file);
    auto atlas = loader.take();
    ASSERT_TRUE(atlas) << atlas.error().message;
    expect_same_atlas(built, **atlas);
    EXPECT_NE((*atlas)->TexPixelsRGBA32, nullptr) << "made RGBA for the upload";
    ImFontAtlas saved;
    EXPECT_TRUE(load_font_atlas(saved, key(), file)) << "the file was rebuilt";
    auto again = loader.take();
    ASSERT_TRUE(again) << "a second take loads again, now from the file";
    expect_same_atlas(built, **again);
  }
}

TEST_F(UiFontCache, ALoaderMadeWhileAContextIsCurrentLoadsWhenTaken) {
  // The context stays current from the loader's construction until after take(), and is destroyed
  // before the assertions so that a failure does not leave it current for later tests.
  ImGuiContext* context = ImGui::CreateContext();
  UiFontAtlasLoader loader(std::vector<float>(std::begin(sizes), std::end(sizes)), std::nullopt);
  auto atlas = loader.take();
  ImGui::DestroyContext(context);
  ASSERT_TRUE(atlas) << atlas.error().message;
  expect_same_atlas(built, **atlas);
  EXPECT_FALSE(std::filesystem::exists(file)) << "no cache asked for, none written";
}

}  // namespace
}  // namespace renderer
