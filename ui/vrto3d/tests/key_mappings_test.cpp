// The drop-downs' key names: their order and how they are shown.

#include <gtest/gtest.h>

#include <algorithm>

#include "vrto3d/key_mappings.h"

namespace vrto3d {
namespace {

TEST(KeyMappings, ListsAreSortedByCharacterCode) {
  EXPECT_EQ(available_key_bind_types(), (std::vector<std::string>{"hold", "switch", "toggle"}));
  const std::vector<std::string> keys = all_available_keys();
  ASSERT_EQ(keys.size(), 85u);
  EXPECT_EQ(available_virtual_keys().size(), 68u);
  EXPECT_EQ(available_xinput_buttons().size(), 17u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // The 68 virtual keys come first because 'V' sorts before 'X': index 67 holds the last of them
  // and index 68 the first button.
  EXPECT_EQ(keys[67].substr(0, 3), "VK_");
  EXPECT_EQ(keys[68], "XINPUT_GAMEPAD_A");
  const auto f1 = std::find(keys.begin(), keys.end(), "VK_F1");
  ASSERT_NE(f1, keys.end());
  EXPECT_EQ(std::vector<std::string>(f1, f1 + 4),
            (std::vector<std::string>{"VK_F1", "VK_F10", "VK_F11", "VK_F12"}));
  // Names compare by character, not by number: every name starting with "VK_F1" comes before
  // "VK_F2", so F19 is directly followed by F2.
  EXPECT_EQ(*(std::find(keys.begin(), keys.end(), "VK_F19") + 1), "VK_F2");
}

TEST(KeyMappings, DisplayNamesDropThePrefixAndUnderscores) {
  // "XINPUT_GAMEPAD_" goes as a whole, a name with neither prefix only has its underscores turned
  // into spaces, and an empty name stays empty.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"VK_NUMPAD7", "NUMPAD7"},
      {"XINPUT_GAMEPAD_RIGHT_THUMB", "RIGHT THUMB"},
      {"VK_OEM_MINUS", "OEM MINUS"},
      {"MY_KEY", "MY KEY"},
      {"", ""},
  };
  for (const auto& [key, shown] : cases)
    EXPECT_EQ(key_display_name(key), shown);
}

}  // namespace
}  // namespace vrto3d
