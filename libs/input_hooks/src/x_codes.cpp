#include "x_codes.h"

#include <fmt/format.h>

namespace input_hooks::detail {
namespace {

constexpr unsigned kHighestKeycode = 255;
// Notches times 120, the wheel data of a notch, must fit 16 signed bits.
constexpr std::int64_t kMostNotches = 273;

std::expected<unsigned, SimulateError> keycode_of(NamedKey key) {
  if (const auto keycode = key_to_x_keycode(key)) return *keycode;
  return std::unexpected(SimulateError{fmt::format("the key {} has no X keycode", key_name(key))});
}

std::expected<unsigned, SimulateError> in_range(std::uint32_t keycode, const RawKey& key) {
  if (keycode < 8 || keycode > kHighestKeycode) {
    return std::unexpected(
        SimulateError{fmt::format("the key {} has no X keycode", key_text(HookKey{key}))});
  }
  return keycode;
}

}  // namespace

std::expected<unsigned, SimulateError> x_keycode(const HookKey& key) {
  if (const auto* named = std::get_if<NamedKey>(&key)) return keycode_of(*named);
  if (const auto* unknown = std::get_if<UnknownKey>(&key)) {
    const HookKey known = key_from_code(unknown->code);
    if (const auto* named = std::get_if<NamedKey>(&known)) return keycode_of(*named);
    return std::unexpected(
        SimulateError{fmt::format("the key {} has no X keycode", key_text(key))});
  }
  const RawKey& raw = std::get<RawKey>(key);
  switch (raw.kind) {
    case RawKey::Kind::LinuxXorgKeycode:
      return in_range(raw.code, raw);
    case RawKey::Kind::LinuxConsoleKeycode:
      return in_range(raw.code + 8, raw);
    case RawKey::Kind::ScanCode:
      if (const auto named = key_from_scan_code(raw.code)) return keycode_of(*named);
      break;
    case RawKey::Kind::WinVirtualKeycode: {
      const HookKey known = key_from_code(raw.code);
      if (const auto* named = std::get_if<NamedKey>(&known)) return keycode_of(*named);
      break;
    }
    case RawKey::Kind::MacVirtualKeycode:
      break;
  }
  return std::unexpected(SimulateError{fmt::format("the key {} has no X keycode", key_text(key))});
}

std::expected<unsigned, SimulateError> x_button(HookButton button) {
  switch (button.kind()) {
    case HookButton::Kind::Left:
      return 1u;
    case HookButton::Kind::Middle:
      return 2u;
    case HookButton::Kind::Right:
      return 3u;
    case HookButton::Kind::Unknown:
      break;
  }
  if (button.number() == 0 || button.number() > 248) {
    return std::unexpected(SimulateError{
        fmt::format("the mouse button Unknown({}) has no X button", button.number())});
  }
  return button.number() + 7;
}

HookButton hook_button(unsigned x_button) {
  switch (x_button) {
    case 1:
      return HookButton::Left;
    case 2:
      return HookButton::Middle;
    case 3:
      return HookButton::Right;
    default:
      return HookButton::unknown(x_button - 7);
  }
}

std::expected<std::vector<unsigned>, SimulateError> wheel_clicks(const WheelScroll& wheel) {
  for (const std::int64_t delta : {wheel.delta_x, wheel.delta_y}) {
    if (delta > kMostNotches || delta < -kMostNotches) {
      return std::unexpected(SimulateError{
          fmt::format("the wheel delta {} is beyond {} notches", delta, kMostNotches)});
    }
  }
  std::vector<unsigned> clicks;
  const auto add = [&](std::int64_t delta, unsigned plus, unsigned minus) {
    for (std::int64_t k = 0; k < (delta < 0 ? -delta : delta); ++k)
      clicks.push_back(delta > 0 ? plus : minus);
  };
  add(wheel.delta_x, 7, 6);
  add(wheel.delta_y, 4, 5);
  return clicks;
}

}  // namespace input_hooks::detail
