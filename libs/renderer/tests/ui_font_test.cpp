// The UI font: the files are found, and every symbol the menus use has a glyph.

#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "renderer/ui_font.h"

namespace renderer {
namespace {

TEST(UiText, MapsPictographsOntoPrivateUseCharacters) {
  struct Case {
    std::string input;
    std::string expected;
  };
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
      p += ImTextCharFromUtf8(&c, p, nullptr);
      EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
          << "no glyph for U+" << std::hex << c << " in \"" << label << "\"";
    }
  }
}

TEST(UiFont, MissingFolderFallsBackToTheSystemFonts) {
  setenv("TARN_UI_FONT_DIR", "/nonexistent", 1);
  auto files = find_ui_font_files();
  unsetenv("TARN_UI_FONT_DIR");
  ASSERT_TRUE(files);
  EXPECT_EQ(files->text.filename(), "DejaVuSans.ttf");
}

}  // namespace
}  // namespace renderer
