#pragma once

// One table of the keys by their place on the keyboard: the W3C code name, the USB HID usage
// (usage page 7 in the high half, as 0x00070015 for KeyR) and the X keycode of an evdev keymap
// (the Linux input code + 8).

#include <cstdint>
#include <optional>

#include "input_keys/keyboard_key.h"

namespace input_keys {

struct PhysicalKey {
  KeyCode code = KeyCode::Unidentified;
  std::uint32_t hid_usage = 0;
  std::uint8_t x_keycode = 0;
  friend constexpr bool operator==(const PhysicalKey&, const PhysicalKey&) = default;
};

std::optional<PhysicalKey> physical_key(KeyCode code);
std::optional<PhysicalKey> physical_key_of_hid_usage(std::uint32_t usage);
std::optional<PhysicalKey> physical_key_of_x_keycode(std::uint8_t keycode);

// The key that types `character` on a US layout, letters in either case; none for a character
// no key types alone or with Shift.
std::optional<PhysicalKey> physical_key_of_character(char32_t character);

}  // namespace input_keys
