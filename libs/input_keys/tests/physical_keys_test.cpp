/*
 * Checks a table that ties a key code to a HID usage and an X keycode, and that finds the same key
 * from any of the three numbers or from a character. One test pins known rows, one walks the named
 * codes to prove that no number is used twice, and the others cover numbers and characters with or
 * without a key.
 */
#include <gtest/gtest.h>

#include <set>

#include "input_keys/physical_keys.h"

namespace input_keys {
namespace {

TEST(PhysicalKeys, TheThreeNumberingsOfAKnownKey) {
  struct Case {
    KeyCode code;
    std::uint32_t hid_usage;
    std::uint8_t x_keycode;
  };
  for (const Case& c :
       {Case{KeyCode::KeyR, 0x00070015, 27}, Case{KeyCode::KeyA, 0x00070004, 38},
        Case{KeyCode::Digit0, 0x00070027, 19}, Case{KeyCode::F1, 0x0007003A, 67},
        Case{KeyCode::F12, 0x00070045, 96}, Case{KeyCode::NumLock, 0x00070053, 77},
        Case{KeyCode::CapsLock, 0x00070039, 66}, Case{KeyCode::ControlLeft, 0x000700E0, 37},
        Case{KeyCode::SuperLeft, 0x000700E3, 133}, Case{KeyCode::NumpadEnter, 0x00070058, 104}}) {
    // A lookup from any of the three numbers must return the whole row, not just the code.
    const PhysicalKey expected{c.code, c.hid_usage, c.x_keycode};
    EXPECT_EQ(physical_key(c.code), expected) << key_name(c.code);
    EXPECT_EQ(physical_key_of_hid_usage(c.hid_usage), expected) << key_name(c.code);
    EXPECT_EQ(physical_key_of_x_keycode(c.x_keycode), expected) << key_name(c.code);
  }
}

TEST(PhysicalKeys, EachNumberingNamesOneKey) {
  std::set<KeyCode> codes;
  std::set<std::uint32_t> usages;
  std::set<std::uint8_t> keycodes;
  // Named codes without a physical place are skipped, so the final count of 119 is what notices a
  // row lost from the table.
  for (int i = 1; i <= static_cast<int>(kNamedKeyCount); ++i) {
    auto key = physical_key(static_cast<KeyCode>(i));
    if (!key) continue;
    EXPECT_TRUE(codes.insert(key->code).second);
    EXPECT_TRUE(usages.insert(key->hid_usage).second) << key_name(key->code);
    EXPECT_TRUE(keycodes.insert(key->x_keycode).second) << key_name(key->code);
    EXPECT_EQ(physical_key_of_hid_usage(key->hid_usage)->code, key->code);
    EXPECT_EQ(physical_key_of_x_keycode(key->x_keycode)->code, key->code);
  }
  EXPECT_EQ(codes.size(), 119u);
}

TEST(PhysicalKeys, UnknownNumbersAndKeysWithoutAPlace) {
  EXPECT_FALSE(physical_key(KeyCode::Fn));
  EXPECT_FALSE(physical_key(KeyCode::Unidentified));
  // The upper 16 bits must be present: 0x00070015 finds KeyR, while the bare 0x15 finds nothing.
  EXPECT_FALSE(physical_key_of_hid_usage(0x15));  // no usage page
  EXPECT_FALSE(physical_key_of_hid_usage(0x00070001));
  EXPECT_FALSE(physical_key_of_x_keycode(0));
  EXPECT_FALSE(physical_key_of_x_keycode(255));
}

TEST(PhysicalKeys, CharactersOfTheUsLayout) {
  struct Case {
    char32_t character;
    std::optional<KeyCode> code;
  };
  // Shifted and plain characters lead to the same key, as with R and r. A line feed has no key
  // here, nor has the highest Unicode code point, 0x10FFFF.
  for (const Case& c :
       {Case{U'r', KeyCode::KeyR}, Case{U'R', KeyCode::KeyR}, Case{U'z', KeyCode::KeyZ},
        Case{U'0', KeyCode::Digit0}, Case{U'!', KeyCode::Digit1}, Case{U'(', KeyCode::Digit9},
        Case{U' ', KeyCode::Space}, Case{U'/', KeyCode::Slash}, Case{U'~', KeyCode::Backquote},
        Case{U'"', KeyCode::Quote}, Case{U'é', std::nullopt}, Case{U'\n', std::nullopt},
        Case{0x10FFFF, std::nullopt}}) {
    auto key = physical_key_of_character(c.character);
    // The character is printed as a number because C++20 deletes output of char32_t to a narrow
    // stream.
    EXPECT_EQ(key ? std::optional(key->code) : std::nullopt, c.code)
        << static_cast<std::uint64_t>(c.character);
  }
}

}  // namespace
}  // namespace input_keys
