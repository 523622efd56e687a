#include "input_hooks/hook_key.h"

#include <array>

#include <fmt/format.h>

namespace input_hooks {
namespace {

constexpr std::array<std::string_view, kNamedKeyCount> kNames = {
#define INPUT_HOOKS_NAME(key) #key,
    INPUT_HOOKS_NAMED_KEYS(INPUT_HOOKS_NAME)
#undef INPUT_HOOKS_NAME
};

constexpr int kNone = -1;

// One row per named key, in the keys' order: virtual-key code, scan code, X keycode (0: none).
struct Codes {
  int virtual_key;
  int scan_code;
  std::uint8_t x_keycode;
};

// clang-format off
constexpr Codes kCodes[] = {
    {0xA4, 0x38, 64}, {0xA5, 0xE038, 108}, {0x08, 0x0E, 22}, {0x14, 0x3A, 66},          // Alt..
    {0xA2, 0x1D, 37}, {0xA3, 0xE01D, 105}, {0x2E, 0xE053, 119}, {0x28, 0xE050, 116},    // ..Down
    {0x23, 0xE04F, 115}, {0x1B, 0x01, 9}, {0x70, 0x3B, 67}, {0x79, 0x44, 76},           // ..F10
    {0x7A, 0x57, 95}, {0x7B, 0x58, 96}, {0x7C, 0x64, 191}, {0x7D, 0x65, 192},           // ..F14
    {0x7E, 0x66, 193}, {0x7F, 0x67, 194}, {0x80, 0x68, 195}, {0x81, 0x69, 196},         // ..F18
    {0x82, 0x6A, 197}, {0x83, 0x6B, 198}, {0x84, 0x6C, 199}, {0x85, 0x6D, 200},         // ..F22
    {0x86, 0x6E, 201}, {0x87, 0x76, 202}, {0x71, 0x3C, 68}, {0x72, 0x3D, 69},           // ..F3
    {0x73, 0x3E, 70}, {0x74, 0x3F, 71}, {0x75, 0x40, 72}, {0x76, 0x41, 73},             // ..F7
    {0x77, 0x42, 74}, {0x78, 0x43, 75}, {0x24, 0xE047, 110}, {0x25, 0xE04B, 113},       // ..Left
    {0x5B, 0xE05B, 133}, {0x5C, 0xE05C, 134}, {0x22, 0xE051, 117}, {0x21, 0xE049, 112}, // ..PgUp
    {0x0D, 0x1C, 36}, {0x27, 0xE04D, 114}, {0xA0, 0x2A, 50}, {0xA1, 0x36, 62},          // ..ShiftR
    {0x20, 0x39, 65}, {0x09, 0x0F, 23}, {0x26, 0xE048, 111}, {0x2C, 0xE037, 107},       // ..PrtSc
    {0x91, 0x46, 78}, {0x13, 0x00, 127}, {0x90, 0x45, 77}, {0xC0, 0x29, 49},            // ..`
    {0x31, 0x02, 10}, {0x32, 0x03, 11}, {0x33, 0x04, 12}, {0x34, 0x05, 13},             // 1..4
    {0x35, 0x06, 14}, {0x36, 0x07, 15}, {0x37, 0x08, 16}, {0x38, 0x09, 17},             // 5..8
    {0x39, 0x0A, 18}, {0x30, 0x0B, 19}, {0xBD, 0x0C, 20}, {0xBB, 0x0D, 21},             // 9..=
    {0x51, 0x10, 24}, {0x57, 0x11, 25}, {0x45, 0x12, 26}, {0x52, 0x13, 27},             // QWER
    {0x54, 0x14, 28}, {0x59, 0x15, 29}, {0x55, 0x16, 30}, {0x49, 0x17, 31},             // TYUI
    {0x4F, 0x18, 32}, {0x50, 0x19, 33}, {0xDB, 0x1A, 34}, {0xDD, 0x1B, 35},             // OP[]
    {0x41, 0x1E, 38}, {0x53, 0x1F, 39}, {0x44, 0x20, 40}, {0x46, 0x21, 41},             // ASDF
    {0x47, 0x22, 42}, {0x48, 0x23, 43}, {0x4A, 0x24, 44}, {0x4B, 0x25, 45},             // GHJK
    {0x4C, 0x26, 46}, {0xBA, 0x27, 47}, {0xDE, 0x28, 48}, {0xDC, 0x2B, 51},             // L;'\ .
    {0xE2, 0x56, 94}, {0xE2, 0x73, 97}, {0xDC, 0x7D, 132}, {0x00, 0x70, 101},           // ..Kana
    {0x5A, 0x2C, 52}, {0x58, 0x2D, 53}, {0x43, 0x2E, 54}, {0x56, 0x2F, 55},             // ZXCV
    {0x42, 0x30, 56}, {0x4E, 0x31, 57}, {0x4D, 0x32, 58}, {0xBC, 0x33, 59},             // BNM,
    {0xBE, 0x34, 60}, {0xBF, 0x35, 61}, {0x2D, 0xE052, 118}, {0x0D, 0xE01C, 104},       // ./ Ins
    {0x6D, 0x4A, 82}, {0x6B, 0x4E, 86}, {0x6A, 0x37, 63}, {0x6F, 0xE035, 106},          // Kp-+*/
    {0x6E, 0x53, 91}, {0x00, 0x59, 125}, {0x00, 0x7E, 129}, {0x60, 0x52, 90},           // ..Kp0
    {0x61, 0x4F, 87}, {0x62, 0x50, 88}, {0x63, 0x51, 89}, {0x64, 0x4B, 83},             // Kp1..4
    {0x65, 0x4C, 84}, {0x66, 0x4D, 85}, {0x67, 0x47, 79}, {0x68, 0x48, 80},             // Kp5..8
    {0x69, 0x49, 81}, {0xAF, 0xE030, 123}, {0xAE, 0xE02E, 122}, {0xAD, 0xE020, 121},    // ..Mute
    {0x1D, 0x7B, 130}, {0x1C, 0x79, 131}, {0x00, 0x78, 98}, {0x00, 0x77, 99},           // Lang1..4
    {0x00, 0x76, 93}, {kNone, kNone, 0}, {0x5D, 0xE05D, 135}, {0x03, 0x00, 231},        // ..Cancel
    {0x0C, 0x00, 0}, {0x15, 0x80, 0}, {kNone, kNone, 0}, {0x17, 0x00, 0},               // ..Junja
    {0x18, 0x00, 0}, {0x19, 0xF1, 0}, {kNone, kNone, 0}, {0x2A, 0x00, 218},             // ..Print
    {0x29, 0x00, 0}, {0x2B, 0x00, 0}, {0x2F, 0x00, 146}, {0x5F, 0x00, 150},             // ..Sleep
    {0x6C, 0x00, 0},                                                                    // Separator
};
// clang-format on
static_assert(std::size(kCodes) == kNamedKeyCount);

constexpr const Codes& codes(NamedKey key) {
  return kCodes[static_cast<std::size_t>(key)];
}

constexpr std::string_view kRawKindNames[] = {"ScanCode", "WinVirtualKeycode", "LinuxXorgKeycode",
                                              "LinuxConsoleKeycode", "MacVirtualKeycode"};

constexpr std::uint32_t kHighestMappedCode = 226;

template <class Match>
std::optional<NamedKey> first_named(Match match) {
  for (std::size_t k = 0; k < kNamedKeyCount; ++k) {
    if (match(kCodes[k])) return static_cast<NamedKey>(k);
  }
  return std::nullopt;
}

}  // namespace

std::string_view key_name(NamedKey key) {
  return kNames[static_cast<std::size_t>(key)];
}

std::string raw_key_text(const RawKey& key) {
  return fmt::format("{}({})", kRawKindNames[static_cast<std::size_t>(key.kind)], key.code);
}

std::string key_text(const HookKey& key) {
  if (const auto* named = std::get_if<NamedKey>(&key)) return std::string(key_name(*named));
  if (const auto* unknown = std::get_if<UnknownKey>(&key))
    return fmt::format("Unknown({})", unknown->code);
  return fmt::format("RawKey({})", raw_key_text(std::get<RawKey>(key)));
}

std::optional<std::uint32_t> key_to_virtual_key(const HookKey& key) {
  if (const auto* unknown = std::get_if<UnknownKey>(&key)) return unknown->code;
  const auto* named = std::get_if<NamedKey>(&key);
  if (named == nullptr || codes(*named).virtual_key == kNone) return std::nullopt;
  return static_cast<std::uint32_t>(codes(*named).virtual_key);
}

std::optional<std::uint32_t> key_to_scan_code(const HookKey& key) {
  if (const auto* unknown = std::get_if<UnknownKey>(&key)) return unknown->code;
  const auto* named = std::get_if<NamedKey>(&key);
  if (named == nullptr || codes(*named).scan_code == kNone) return std::nullopt;
  return static_cast<std::uint32_t>(codes(*named).scan_code);
}

HookKey key_from_code(std::uint32_t code) {
  if (code <= kHighestMappedCode) {
    const auto named = first_named([&](const Codes& row) {
      return row.virtual_key != kNone && static_cast<std::uint32_t>(row.virtual_key) == code;
    });
    if (named) return *named;
  }
  return UnknownKey{code};
}

std::optional<std::uint8_t> key_to_x_keycode(NamedKey key) {
  const std::uint8_t keycode = codes(key).x_keycode;
  if (keycode == 0) return std::nullopt;
  return keycode;
}

HookKey key_from_x_keycode(std::uint32_t keycode) {
  const auto named =
      first_named([&](const Codes& row) { return row.x_keycode != 0 && row.x_keycode == keycode; });
  if (named) return *named;
  return RawKey{RawKey::Kind::LinuxXorgKeycode, keycode};
}

std::optional<NamedKey> key_from_scan_code(std::uint32_t scan_code) {
  if (scan_code == 0) return std::nullopt;
  return first_named([&](const Codes& row) {
    return row.scan_code != kNone && static_cast<std::uint32_t>(row.scan_code) == scan_code;
  });
}

}  // namespace input_hooks
