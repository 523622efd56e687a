#include "input_keys/physical_keys.h"

#include <algorithm>
#include <array>

namespace input_keys {

namespace {

constexpr std::uint32_t usage(std::uint16_t id) {
  return 0x00070000u | id;
}

// The Linux input code of each key; the X keycode is 8 more.
struct Row {
  KeyCode code;
  std::uint16_t hid;
  std::uint8_t linux_code;
};

using K = KeyCode;
constexpr Row kRows[] = {
    {K::KeyA, 0x04, 30},
    {K::KeyB, 0x05, 48},
    {K::KeyC, 0x06, 46},
    {K::KeyD, 0x07, 32},
    {K::KeyE, 0x08, 18},
    {K::KeyF, 0x09, 33},
    {K::KeyG, 0x0A, 34},
    {K::KeyH, 0x0B, 35},
    {K::KeyI, 0x0C, 23},
    {K::KeyJ, 0x0D, 36},
    {K::KeyK, 0x0E, 37},
    {K::KeyL, 0x0F, 38},
    {K::KeyM, 0x10, 50},
    {K::KeyN, 0x11, 49},
    {K::KeyO, 0x12, 24},
    {K::KeyP, 0x13, 25},
    {K::KeyQ, 0x14, 16},
    {K::KeyR, 0x15, 19},
    {K::KeyS, 0x16, 31},
    {K::KeyT, 0x17, 20},
    {K::KeyU, 0x18, 22},
    {K::KeyV, 0x19, 47},
    {K::KeyW, 0x1A, 17},
    {K::KeyX, 0x1B, 45},
    {K::KeyY, 0x1C, 21},
    {K::KeyZ, 0x1D, 44},
    {K::Digit1, 0x1E, 2},
    {K::Digit2, 0x1F, 3},
    {K::Digit3, 0x20, 4},
    {K::Digit4, 0x21, 5},
    {K::Digit5, 0x22, 6},
    {K::Digit6, 0x23, 7},
    {K::Digit7, 0x24, 8},
    {K::Digit8, 0x25, 9},
    {K::Digit9, 0x26, 10},
    {K::Digit0, 0x27, 11},
    {K::Enter, 0x28, 28},
    {K::Escape, 0x29, 1},
    {K::Backspace, 0x2A, 14},
    {K::Tab, 0x2B, 15},
    {K::Space, 0x2C, 57},
    {K::Minus, 0x2D, 12},
    {K::Equal, 0x2E, 13},
    {K::BracketLeft, 0x2F, 26},
    {K::BracketRight, 0x30, 27},
    {K::Backslash, 0x31, 43},
    {K::Semicolon, 0x33, 39},
    {K::Quote, 0x34, 40},
    {K::Backquote, 0x35, 41},
    {K::Comma, 0x36, 51},
    {K::Period, 0x37, 52},
    {K::Slash, 0x38, 53},
    {K::CapsLock, 0x39, 58},
    {K::F1, 0x3A, 59},
    {K::F2, 0x3B, 60},
    {K::F3, 0x3C, 61},
    {K::F4, 0x3D, 62},
    {K::F5, 0x3E, 63},
    {K::F6, 0x3F, 64},
    {K::F7, 0x40, 65},
    {K::F8, 0x41, 66},
    {K::F9, 0x42, 67},
    {K::F10, 0x43, 68},
    {K::F11, 0x44, 87},
    {K::F12, 0x45, 88},
    {K::PrintScreen, 0x46, 99},
    {K::ScrollLock, 0x47, 70},
    {K::Pause, 0x48, 119},
    {K::Insert, 0x49, 110},
    {K::Home, 0x4A, 102},
    {K::PageUp, 0x4B, 104},
    {K::Delete, 0x4C, 111},
    {K::End, 0x4D, 107},
    {K::PageDown, 0x4E, 109},
    {K::ArrowRight, 0x4F, 106},
    {K::ArrowLeft, 0x50, 105},
    {K::ArrowDown, 0x51, 108},
    {K::ArrowUp, 0x52, 103},
    {K::NumLock, 0x53, 69},
    {K::NumpadDivide, 0x54, 98},
    {K::NumpadMultiply, 0x55, 55},
    {K::NumpadSubtract, 0x56, 74},
    {K::NumpadAdd, 0x57, 78},
    {K::NumpadEnter, 0x58, 96},
    {K::Numpad1, 0x59, 79},
    {K::Numpad2, 0x5A, 80},
    {K::Numpad3, 0x5B, 81},
    {K::Numpad4, 0x5C, 75},
    {K::Numpad5, 0x5D, 76},
    {K::Numpad6, 0x5E, 77},
    {K::Numpad7, 0x5F, 71},
    {K::Numpad8, 0x60, 72},
    {K::Numpad9, 0x61, 73},
    {K::Numpad0, 0x62, 82},
    {K::NumpadDecimal, 0x63, 83},
    {K::IntlBackslash, 0x64, 86},
    {K::ContextMenu, 0x65, 127},
    {K::Power, 0x66, 116},
    {K::NumpadEqual, 0x67, 117},
    {K::F13, 0x68, 183},
    {K::F14, 0x69, 184},
    {K::F15, 0x6A, 185},
    {K::F16, 0x6B, 186},
    {K::F17, 0x6C, 187},
    {K::F18, 0x6D, 188},
    {K::F19, 0x6E, 189},
    {K::F20, 0x6F, 190},
    {K::F21, 0x70, 191},
    {K::F22, 0x71, 192},
    {K::F23, 0x72, 193},
    {K::F24, 0x73, 194},
    {K::ControlLeft, 0xE0, 29},
    {K::ShiftLeft, 0xE1, 42},
    {K::AltLeft, 0xE2, 56},
    {K::SuperLeft, 0xE3, 125},
    {K::ControlRight, 0xE4, 97},
    {K::ShiftRight, 0xE5, 54},
    {K::AltRight, 0xE6, 100},
    {K::SuperRight, 0xE7, 126},
};

constexpr PhysicalKey key_of(const Row& row) {
  return {row.code, usage(row.hid), static_cast<std::uint8_t>(row.linux_code + 8)};
}

template <class Match>
std::optional<PhysicalKey> find(Match match) {
  auto found = std::find_if(std::begin(kRows), std::end(kRows),
                            [&](const Row& row) { return match(key_of(row)); });
  if (found == std::end(kRows)) return std::nullopt;
  return key_of(*found);
}

// The US layout's characters other than letters and digits, unshifted and shifted.
struct Typed {
  char plain;
  char shifted;
  KeyCode code;
};
constexpr std::array<Typed, 11> kPunctuation = {{{'`', '~', K::Backquote},
                                                 {'-', '_', K::Minus},
                                                 {'=', '+', K::Equal},
                                                 {'[', '{', K::BracketLeft},
                                                 {']', '}', K::BracketRight},
                                                 {'\\', '|', K::Backslash},
                                                 {';', ':', K::Semicolon},
                                                 {'\'', '"', K::Quote},
                                                 {',', '<', K::Comma},
                                                 {'.', '>', K::Period},
                                                 {'/', '?', K::Slash}}};
constexpr std::array<char, 10> kShiftedDigits = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};

}  // namespace

std::optional<PhysicalKey> physical_key(KeyCode code) {
  return find([&](const PhysicalKey& key) { return key.code == code; });
}

std::optional<PhysicalKey> physical_key_of_hid_usage(std::uint32_t hid_usage) {
  return find([&](const PhysicalKey& key) { return key.hid_usage == hid_usage; });
}

std::optional<PhysicalKey> physical_key_of_x_keycode(std::uint8_t keycode) {
  return find([&](const PhysicalKey& key) { return key.x_keycode == keycode; });
}

std::optional<PhysicalKey> physical_key_of_character(char32_t character) {
  if (character >= U'A' && character <= U'Z') character += U'a' - U'A';
  if (character >= U'a' && character <= U'z')
    return physical_key(static_cast<KeyCode>(static_cast<int>(KeyCode::KeyA) + (character - U'a')));
  for (int digit = 0; digit < 10; ++digit) {
    if (character == static_cast<char32_t>(U'0' + digit) ||
        character == static_cast<char32_t>(kShiftedDigits[digit]))
      return physical_key(static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + digit));
  }
  if (character == U' ') return physical_key(KeyCode::Space);
  for (const Typed& typed : kPunctuation) {
    if (character == static_cast<char32_t>(typed.plain) ||
        character == static_cast<char32_t>(typed.shifted))
      return physical_key(typed.code);
  }
  return std::nullopt;
}

}  // namespace input_keys
