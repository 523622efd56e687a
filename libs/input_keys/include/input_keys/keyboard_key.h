#pragma once

// Keyboard keys by their position on the keyboard, named after the W3C UI Events "code" values
// ("KeyW", "ShiftLeft", "Space"), with "SuperLeft" and "SuperRight" for the system keys. A key
// without a name keeps the code the platform gave it.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

// The named keys in their declaration order.
// clang-format off
#define INPUT_KEYS_NAMED_KEYS(X)                                                                \
  X(Backquote) X(Backslash) X(BracketLeft) X(BracketRight) X(Comma) X(Digit0) X(Digit1)         \
  X(Digit2) X(Digit3) X(Digit4) X(Digit5) X(Digit6) X(Digit7) X(Digit8) X(Digit9) X(Equal)      \
  X(IntlBackslash) X(IntlRo) X(IntlYen) X(KeyA) X(KeyB) X(KeyC) X(KeyD) X(KeyE) X(KeyF) X(KeyG) \
  X(KeyH) X(KeyI) X(KeyJ) X(KeyK) X(KeyL) X(KeyM) X(KeyN) X(KeyO) X(KeyP) X(KeyQ) X(KeyR)       \
  X(KeyS) X(KeyT) X(KeyU) X(KeyV) X(KeyW) X(KeyX) X(KeyY) X(KeyZ) X(Minus) X(Period) X(Quote)   \
  X(Semicolon) X(Slash) X(AltLeft) X(AltRight) X(Backspace) X(CapsLock) X(ContextMenu)          \
  X(ControlLeft) X(ControlRight) X(Enter) X(SuperLeft) X(SuperRight) X(ShiftLeft) X(ShiftRight) \
  X(Space) X(Tab) X(Convert) X(KanaMode) X(Lang1) X(Lang2) X(Lang3) X(Lang4) X(Lang5)           \
  X(NonConvert) X(Delete) X(End) X(Help) X(Home) X(Insert) X(PageDown) X(PageUp) X(ArrowDown)   \
  X(ArrowLeft) X(ArrowRight) X(ArrowUp) X(NumLock) X(Numpad0) X(Numpad1) X(Numpad2) X(Numpad3)  \
  X(Numpad4) X(Numpad5) X(Numpad6) X(Numpad7) X(Numpad8) X(Numpad9) X(NumpadAdd)                \
  X(NumpadBackspace) X(NumpadClear) X(NumpadClearEntry) X(NumpadComma) X(NumpadDecimal)         \
  X(NumpadDivide) X(NumpadEnter) X(NumpadEqual) X(NumpadHash) X(NumpadMemoryAdd)                \
  X(NumpadMemoryClear) X(NumpadMemoryRecall) X(NumpadMemoryStore) X(NumpadMemorySubtract)       \
  X(NumpadMultiply) X(NumpadParenLeft) X(NumpadParenRight) X(NumpadStar) X(NumpadSubtract)      \
  X(Escape) X(Fn) X(FnLock) X(PrintScreen) X(ScrollLock) X(Pause) X(BrowserBack)                \
  X(BrowserFavorites) X(BrowserForward) X(BrowserHome) X(BrowserRefresh) X(BrowserSearch)       \
  X(BrowserStop) X(Eject) X(LaunchApp1) X(LaunchApp2) X(LaunchMail) X(MediaPlayPause)           \
  X(MediaSelect) X(MediaStop) X(MediaTrackNext) X(MediaTrackPrevious) X(Power) X(Sleep)         \
  X(AudioVolumeDown) X(AudioVolumeMute) X(AudioVolumeUp) X(WakeUp) X(Meta) X(Hyper) X(Turbo)    \
  X(Abort) X(Resume) X(Suspend) X(Again) X(Copy) X(Cut) X(Find) X(Open) X(Paste) X(Props)       \
  X(Select) X(Undo) X(Hiragana) X(Katakana) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8)     \
  X(F9) X(F10) X(F11) X(F12) X(F13) X(F14) X(F15) X(F16) X(F17) X(F18) X(F19) X(F20) X(F21)     \
  X(F22) X(F23) X(F24) X(F25) X(F26) X(F27) X(F28) X(F29) X(F30) X(F31) X(F32) X(F33) X(F34)    \
  X(F35)
// clang-format on

namespace input_keys {

// Unidentified first, then the named keys.
enum class KeyCode : std::uint8_t {
  Unidentified,
#define INPUT_KEYS_ENUMERATOR(key) key,
  INPUT_KEYS_NAMED_KEYS(INPUT_KEYS_ENUMERATOR)
#undef INPUT_KEYS_ENUMERATOR
};

inline constexpr std::size_t kNamedKeyCount = 194;
static_assert(static_cast<std::size_t>(KeyCode::F35) == kNamedKeyCount);

// The platform code of a key that has no name.
class NativeKeyCode {
 public:
  enum class Platform : std::uint8_t { Unidentified, Android, MacOS, Windows, Xkb };

  constexpr NativeKeyCode() = default;  // the code is not known
  static constexpr NativeKeyCode android(std::uint32_t code) { return {Platform::Android, code}; }
  static constexpr NativeKeyCode mac_os(std::uint16_t code) { return {Platform::MacOS, code}; }
  static constexpr NativeKeyCode windows(std::uint16_t code) { return {Platform::Windows, code}; }
  static constexpr NativeKeyCode xkb(std::uint32_t code) { return {Platform::Xkb, code}; }

  constexpr Platform platform() const { return platform_; }
  // 0 when the code is not known; below 65536 for MacOS and Windows.
  constexpr std::uint32_t code() const { return code_; }

  friend constexpr bool operator==(const NativeKeyCode&, const NativeKeyCode&) = default;
  friend constexpr auto operator<=>(const NativeKeyCode&, const NativeKeyCode&) = default;

 private:
  friend class KeyboardKey;
  constexpr NativeKeyCode(Platform platform, std::uint32_t code)
      : platform_(platform), code_(code) {}

  Platform platform_ = Platform::Unidentified;
  std::uint32_t code_ = 0;
};

// A key: one of the named codes, or Unidentified with its native code. Eight bytes, hashable and
// ordered, so it serves as the key of pressed-key sets.
class KeyboardKey {
 public:
  constexpr KeyboardKey() = default;  // Unidentified, native code not known
  constexpr KeyboardKey(KeyCode code) : code_(code) {}
  static constexpr KeyboardKey unidentified(NativeKeyCode native) {
    KeyboardKey key;
    key.platform_ = native.platform();
    key.native_code_ = native.code();
    return key;
  }

  constexpr KeyCode code() const { return code_; }
  // The platform's code; meaningful only for Unidentified keys.
  constexpr NativeKeyCode native() const { return {platform_, native_code_}; }

  friend constexpr bool operator==(const KeyboardKey&, const KeyboardKey&) = default;
  friend constexpr auto operator<=>(const KeyboardKey&, const KeyboardKey&) = default;

 private:
  // The native code is kept unpacked so that a key fits in eight bytes.
  KeyCode code_ = KeyCode::Unidentified;
  NativeKeyCode::Platform platform_ = NativeKeyCode::Platform::Unidentified;
  std::uint32_t native_code_ = 0;
};

// "KeyW" for KeyCode::KeyW; "Unidentified" for a key without a name.
std::string_view key_name(KeyCode code);
inline std::string_view key_name(KeyboardKey key) {
  return key_name(key.code());
}

// The key of one of the 194 names (exact, case-sensitive). "Unidentified" names no key.
std::optional<KeyboardKey> key_from_name(std::string_view name);

}  // namespace input_keys

template <>
struct std::hash<input_keys::KeyboardKey> {
  std::size_t operator()(const input_keys::KeyboardKey& key) const noexcept {
    const std::uint64_t packed = static_cast<std::uint64_t>(key.code()) << 40 |
                                 static_cast<std::uint64_t>(key.native().platform()) << 32 |
                                 key.native().code();
    return std::hash<std::uint64_t>{}(packed);
  }
};

// A named key is its name: "KeyW"; a key without a name is {"Unidentified": <native code>}, the
// native code "Unidentified" or {"Xkb": 38} ("Android" and "Xkb" u32, "MacOS" and "Windows" u16).
template <>
struct json::Codec<input_keys::KeyboardKey> {
  static Result<void> read(Reader& reader, input_keys::KeyboardKey& out);
  static void write(Writer& writer, const input_keys::KeyboardKey& key);
  static void debug(std::string& out, const input_keys::KeyboardKey& key);
};

template <>
struct json::Codec<input_keys::NativeKeyCode> {
  static Result<void> read(Reader& reader, input_keys::NativeKeyCode& out);
  static void write(Writer& writer, const input_keys::NativeKeyCode& native);
  static void debug(std::string& out, const input_keys::NativeKeyCode& native);
};
