// The hooks' key table: names and text forms, the Windows columns and their reverse map, and the
// X keycode column against the physical-key table.

#include "input_hooks/hook_key.h"

#include <gtest/gtest.h>

#include "input_keys/physical_keys.h"

namespace input_hooks {
namespace {

using Raw = RawKey::Kind;

TEST(HookKey, NamesKeepTheirOrderAndTextForms) {
  EXPECT_EQ(key_name(NamedKey::Alt), "Alt");
  EXPECT_EQ(key_name(NamedKey::F10), "F10");
  EXPECT_EQ(key_name(static_cast<NamedKey>(static_cast<int>(NamedKey::F24) + 1)), "F2");
  EXPECT_EQ(key_name(NamedKey::Separator), "Separator");
  struct Case {
    HookKey key;
    std::string text;
  };
  for (const Case& c : {Case{NamedKey::KpReturn, "KpReturn"}, Case{UnknownKey{57}, "Unknown(57)"},
                        Case{RawKey{Raw::ScanCode, 12}, "RawKey(ScanCode(12))"},
                        Case{RawKey{Raw::LinuxXorgKeycode, 172}, "RawKey(LinuxXorgKeycode(172))"},
                        Case{RawKey{Raw::MacVirtualKeycode, 0}, "RawKey(MacVirtualKeycode(0))"}}) {
    EXPECT_EQ(key_text(c.key), c.text);
  }
}

TEST(HookKey, TheWindowsColumnsGiveTheTableValuesOrNone) {
  struct Case {
    HookKey key;
    std::optional<std::uint32_t> virtual_key;
    std::optional<std::uint32_t> scan_code;
  };
  for (const Case& c : {Case{NamedKey::Alt, 0xA4, 0x38}, Case{NamedKey::ControlRight, 0xA3, 0xE01D},
                        Case{NamedKey::ShiftRight, 0xA1, 0x36}, Case{NamedKey::Pause, 0x13, 0},
                        Case{NamedKey::KanaMode, 0, 0x70}, Case{NamedKey::Hanja, 0x19, 0xF1},
                        Case{NamedKey::Function, std::nullopt, std::nullopt},
                        Case{NamedKey::Hangul, std::nullopt, std::nullopt},
                        Case{NamedKey::Separator, 0x6C, 0}, Case{UnknownKey{57}, 57, 57},
                        Case{RawKey{Raw::ScanCode, 12}, std::nullopt, std::nullopt}}) {
    EXPECT_EQ(key_to_virtual_key(c.key), c.virtual_key) << key_text(c.key);
    EXPECT_EQ(key_to_scan_code(c.key), c.scan_code) << key_text(c.key);
  }
}

TEST(HookKey, ACodeGivesTheFirstKeyWithThatVirtualKey) {
  struct Case {
    std::uint32_t code;
    HookKey key;
  };
  for (const Case& c : {Case{0x0D, NamedKey::Return}, Case{0xDC, NamedKey::BackSlash},
                        Case{0xE2, NamedKey::IntlBackslash}, Case{0x00, NamedKey::KanaMode},
                        Case{0x41, NamedKey::KeyA}, Case{0x07, UnknownKey{7}},
                        Case{0xE7, UnknownKey{0xE7}}, Case{70000, UnknownKey{70000}}}) {
    EXPECT_EQ(key_from_code(c.code), c.key) << c.code;
  }
}

TEST(HookKey, AScanCodeGivesItsKeyAndZeroNone) {
  EXPECT_EQ(key_from_scan_code(0x1E), NamedKey::KeyA);
  EXPECT_EQ(key_from_scan_code(0xE01D), NamedKey::ControlRight);
  EXPECT_EQ(key_from_scan_code(0), std::nullopt);
  EXPECT_EQ(key_from_scan_code(0x1234), std::nullopt);
}

TEST(HookKey, XKeycodesAgreeWithThePhysicalKeys) {
  using input_keys::KeyCode;
  struct Case {
    NamedKey key;
    KeyCode code;
  };
  for (const Case& c :
       {Case{NamedKey::Alt, KeyCode::AltLeft}, Case{NamedKey::AltGr, KeyCode::AltRight},
        Case{NamedKey::Return, KeyCode::Enter}, Case{NamedKey::KpReturn, KeyCode::NumpadEnter},
        Case{NamedKey::MetaLeft, KeyCode::SuperLeft}, Case{NamedKey::KeyA, KeyCode::KeyA},
        Case{NamedKey::KeyM, KeyCode::KeyM}, Case{NamedKey::Num0, KeyCode::Digit0},
        Case{NamedKey::F13, KeyCode::F13}, Case{NamedKey::F9, KeyCode::F9},
        Case{NamedKey::UpArrow, KeyCode::ArrowUp},
        Case{NamedKey::PrintScreen, KeyCode::PrintScreen},
        Case{NamedKey::Apps, KeyCode::ContextMenu}, Case{NamedKey::Kp7, KeyCode::Numpad7},
        Case{NamedKey::IntlBackslash, KeyCode::IntlBackslash},
        Case{NamedKey::KpEqual, KeyCode::NumpadEqual}, Case{NamedKey::Dot, KeyCode::Period}}) {
    const auto physical = input_keys::physical_key(c.code);
    ASSERT_TRUE(physical.has_value());
    EXPECT_EQ(key_to_x_keycode(c.key), physical->x_keycode) << key_name(c.key);
    EXPECT_EQ(key_from_x_keycode(physical->x_keycode), HookKey{c.key}) << key_name(c.key);
  }
}

TEST(HookKey, KeysWithoutKeycodeAndUnnamedKeycodes) {
  for (const NamedKey key :
       {NamedKey::Function, NamedKey::Hangul, NamedKey::Hanji, NamedKey::Clear, NamedKey::Execute})
    EXPECT_EQ(key_to_x_keycode(key), std::nullopt) << key_name(key);
  EXPECT_EQ(key_from_x_keycode(172), (HookKey{RawKey{Raw::LinuxXorgKeycode, 172}}));
  EXPECT_EQ(key_from_x_keycode(130), HookKey{NamedKey::Lang1});
}

}  // namespace
}  // namespace input_hooks
