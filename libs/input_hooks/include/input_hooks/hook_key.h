#pragma once

// The keys and buttons the system-wide input hooks report and the injection takes, with their
// codes: the Windows virtual-key code and keyboard scan code the keys were first defined by, and
// the X keycode of an evdev keymap (the Linux input code + 8).
//
//   input_hooks::key_from_x_keycode(38)    // NamedKey::KeyA
//   input_hooks::key_from_x_keycode(172)   // RawKey{LinuxXorgKeycode, 172}

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "input_keys/mouse_buttons.h"

// The named keys in their order, which decides ties in `key_from_code`.
// clang-format off
#define INPUT_HOOKS_NAMED_KEYS(X)                                                               \
  X(Alt) X(AltGr) X(Backspace) X(CapsLock) X(ControlLeft) X(ControlRight) X(Delete)             \
  X(DownArrow) X(End) X(Escape) X(F1) X(F10) X(F11) X(F12) X(F13) X(F14) X(F15) X(F16) X(F17)   \
  X(F18) X(F19) X(F20) X(F21) X(F22) X(F23) X(F24) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8)    \
  X(F9) X(Home) X(LeftArrow) X(MetaLeft) X(MetaRight) X(PageDown) X(PageUp) X(Return)           \
  X(RightArrow) X(ShiftLeft) X(ShiftRight) X(Space) X(Tab) X(UpArrow) X(PrintScreen)            \
  X(ScrollLock) X(Pause) X(NumLock) X(BackQuote) X(Num1) X(Num2) X(Num3) X(Num4) X(Num5)        \
  X(Num6) X(Num7) X(Num8) X(Num9) X(Num0) X(Minus) X(Equal) X(KeyQ) X(KeyW) X(KeyE) X(KeyR)     \
  X(KeyT) X(KeyY) X(KeyU) X(KeyI) X(KeyO) X(KeyP) X(LeftBracket) X(RightBracket) X(KeyA)        \
  X(KeyS) X(KeyD) X(KeyF) X(KeyG) X(KeyH) X(KeyJ) X(KeyK) X(KeyL) X(SemiColon) X(Quote)         \
  X(BackSlash) X(IntlBackslash) X(IntlRo) X(IntlYen) X(KanaMode) X(KeyZ) X(KeyX) X(KeyC)        \
  X(KeyV) X(KeyB) X(KeyN) X(KeyM) X(Comma) X(Dot) X(Slash) X(Insert) X(KpReturn) X(KpMinus)     \
  X(KpPlus) X(KpMultiply) X(KpDivide) X(KpDecimal) X(KpEqual) X(KpComma) X(Kp0) X(Kp1) X(Kp2)   \
  X(Kp3) X(Kp4) X(Kp5) X(Kp6) X(Kp7) X(Kp8) X(Kp9) X(VolumeUp) X(VolumeDown) X(VolumeMute)      \
  X(Lang1) X(Lang2) X(Lang3) X(Lang4) X(Lang5) X(Function) X(Apps) X(Cancel) X(Clear) X(Kana)   \
  X(Hangul) X(Junja) X(Final) X(Hanja) X(Hanji) X(Print) X(Select) X(Execute) X(Help) X(Sleep)  \
  X(Separator)
// clang-format on

namespace input_hooks {

enum class NamedKey : std::uint8_t {
#define INPUT_HOOKS_ENUMERATOR(key) key,
  INPUT_HOOKS_NAMED_KEYS(INPUT_HOOKS_ENUMERATOR)
#undef INPUT_HOOKS_ENUMERATOR
};

inline constexpr std::size_t kNamedKeyCount = 145;
static_assert(static_cast<std::size_t>(NamedKey::Separator) + 1 == kNamedKeyCount);

// A key the hooks have no name for, by its code.
struct UnknownKey {
  std::uint32_t code = 0;
  friend bool operator==(const UnknownKey&, const UnknownKey&) = default;
};

// A platform's own code of a key.
struct RawKey {
  enum class Kind : std::uint8_t {
    ScanCode,
    WinVirtualKeycode,
    LinuxXorgKeycode,
    LinuxConsoleKeycode,
    MacVirtualKeycode,
  };
  Kind kind = Kind::ScanCode;
  std::uint32_t code = 0;
  friend bool operator==(const RawKey&, const RawKey&) = default;
};

using HookKey = std::variant<NamedKey, UnknownKey, RawKey>;

using HookButton = input_keys::HookMouseButton;

std::string_view key_name(NamedKey key);

// "KeyA", "Unknown(57)", "RawKey(ScanCode(12))".
std::string key_text(const HookKey& key);
// "ScanCode(12)".
std::string raw_key_text(const RawKey& key);

// The table's Windows codes of a named key (an Unknown key's code in both); none for a key
// without that code and for raw keys. A scan code of 0 means the key goes by its virtual-key code.
std::optional<std::uint32_t> key_to_virtual_key(const HookKey& key);
std::optional<std::uint32_t> key_to_scan_code(const HookKey& key);

// The first named key whose virtual-key code is `code` (0 to 226); Unknown otherwise.
HookKey key_from_code(std::uint32_t code);

// The X keycode of a named key; none for a key without one (Function, Clear, ...).
std::optional<std::uint8_t> key_to_x_keycode(NamedKey key);

// The first named key with that X keycode; RawKey LinuxXorgKeycode otherwise.
HookKey key_from_x_keycode(std::uint32_t keycode);

// The first named key with that scan code (not 0); none otherwise.
std::optional<NamedKey> key_from_scan_code(std::uint32_t scan_code);

}  // namespace input_hooks
