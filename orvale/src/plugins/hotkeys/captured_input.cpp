#include "plugins/hotkeys/captured_input.h"

#include <fmt/format.h>

#include <type_traits>
#include <utility>

#include "logging/print_line.h"

namespace orvale::plugins::hotkeys {
namespace {

using input_hooks::NamedKey;
using input_keys::KeyCode;

// The hook keys whose key code has another name; the others have the key code of their name.
constexpr std::pair<NamedKey, KeyCode> kRenamed[] = {
    {NamedKey::Alt, KeyCode::AltLeft},
    {NamedKey::AltGr, KeyCode::AltRight},
    {NamedKey::MetaLeft, KeyCode::SuperLeft},
    {NamedKey::MetaRight, KeyCode::SuperRight},
    {NamedKey::Return, KeyCode::Enter},
    {NamedKey::UpArrow, KeyCode::ArrowUp},
    {NamedKey::DownArrow, KeyCode::ArrowDown},
    {NamedKey::LeftArrow, KeyCode::ArrowLeft},
    {NamedKey::RightArrow, KeyCode::ArrowRight},
    {NamedKey::BackQuote, KeyCode::Backquote},
    {NamedKey::Num0, KeyCode::Digit0},
    {NamedKey::Num1, KeyCode::Digit1},
    {NamedKey::Num2, KeyCode::Digit2},
    {NamedKey::Num3, KeyCode::Digit3},
    {NamedKey::Num4, KeyCode::Digit4},
    {NamedKey::Num5, KeyCode::Digit5},
    {NamedKey::Num6, KeyCode::Digit6},
    {NamedKey::Num7, KeyCode::Digit7},
    {NamedKey::Num8, KeyCode::Digit8},
    {NamedKey::Num9, KeyCode::Digit9},
    {NamedKey::LeftBracket, KeyCode::BracketLeft},
    {NamedKey::RightBracket, KeyCode::BracketRight},
    {NamedKey::SemiColon, KeyCode::Semicolon},
    {NamedKey::BackSlash, KeyCode::Backslash},
    {NamedKey::Dot, KeyCode::Period},
    {NamedKey::KpReturn, KeyCode::NumpadEnter},
    {NamedKey::KpMinus, KeyCode::NumpadSubtract},
    {NamedKey::KpPlus, KeyCode::NumpadAdd},
    {NamedKey::KpMultiply, KeyCode::NumpadMultiply},
    {NamedKey::KpDivide, KeyCode::NumpadDivide},
    {NamedKey::KpDecimal, KeyCode::NumpadDecimal},
    {NamedKey::KpEqual, KeyCode::NumpadEqual},
    {NamedKey::KpComma, KeyCode::NumpadComma},
    {NamedKey::Kp0, KeyCode::Numpad0},
    {NamedKey::Kp1, KeyCode::Numpad1},
    {NamedKey::Kp2, KeyCode::Numpad2},
    {NamedKey::Kp3, KeyCode::Numpad3},
    {NamedKey::Kp4, KeyCode::Numpad4},
    {NamedKey::Kp5, KeyCode::Numpad5},
    {NamedKey::Kp6, KeyCode::Numpad6},
    {NamedKey::Kp7, KeyCode::Numpad7},
    {NamedKey::Kp8, KeyCode::Numpad8},
    {NamedKey::Kp9, KeyCode::Numpad9},
    {NamedKey::VolumeUp, KeyCode::AudioVolumeUp},
    {NamedKey::VolumeDown, KeyCode::AudioVolumeDown},
    {NamedKey::VolumeMute, KeyCode::AudioVolumeMute},
    {NamedKey::Function, KeyCode::Fn},
    {NamedKey::Apps, KeyCode::ContextMenu},
    {NamedKey::Cancel, KeyCode::Abort},
    {NamedKey::Clear, KeyCode::NumpadClear},
    {NamedKey::Print, KeyCode::PrintScreen},
    {NamedKey::Kana, KeyCode::KanaMode},
    {NamedKey::Hangul, KeyCode::Lang1},
    {NamedKey::Hanja, KeyCode::Lang2},
    {NamedKey::Hanji, KeyCode::Lang2},
    {NamedKey::Junja, KeyCode::NonConvert},
    {NamedKey::Final, KeyCode::NonConvert},
    // No key code, whatever their names say.
    {NamedKey::Execute, KeyCode::Unidentified},
    {NamedKey::Separator, KeyCode::Unidentified},
};

std::optional<KeyCode> translated(NamedKey key) {
  for (const auto& [hook, code] : kRenamed) {
    if (hook == key) {
      if (code == KeyCode::Unidentified) return std::nullopt;
      return code;
    }
  }
  const auto named = input_keys::key_from_name(input_hooks::key_name(key));
  if (!named) return std::nullopt;
  return named->code();
}

}  // namespace

std::optional<input_keys::KeyboardKey> key_code_from_hook_key(const input_hooks::HookKey& key) {
  if (const auto* named = std::get_if<NamedKey>(&key)) {
    if (const auto code = translated(*named)) return input_keys::KeyboardKey(*code);
    logging::print_line(fmt::format("Unknown key: {}", input_hooks::key_name(*named)));
  } else if (const auto* unknown = std::get_if<input_hooks::UnknownKey>(&key)) {
    logging::print_line(fmt::format("Unknown key: {}", unknown->code));
  } else {
    logging::print_line(
        fmt::format("Raw key: {}", input_hooks::raw_key_text(std::get<input_hooks::RawKey>(key))));
  }
  return std::nullopt;
}

void send_captured_input_event(const input_hooks::HookEvent& event,
                               concurrency::Sender<CapturedInput>& sender) {
  using State = CapturedInput::State;
  const auto key = [&](const input_hooks::HookKey& hook_key, State state) {
    const auto code = key_code_from_hook_key(hook_key);
    if (!code) {
      logging::print_line(fmt::format("Unknown key: {}", input_hooks::key_text(hook_key)));
      return;
    }
    (void)sender.send(CapturedInput{state, *code});
  };
  std::visit(
      [&]<class Kind>(const Kind& kind) {
        if constexpr (std::is_same_v<Kind, input_hooks::KeyDown>) {
          key(kind.key, State::Pressed);
        } else if constexpr (std::is_same_v<Kind, input_hooks::KeyUp>) {
          key(kind.key, State::Released);
        } else if constexpr (std::is_same_v<Kind, input_hooks::ButtonDown>) {
          (void)sender.send(CapturedInput{State::Pressed, kind.button});
        } else if constexpr (std::is_same_v<Kind, input_hooks::ButtonUp>) {
          (void)sender.send(CapturedInput{State::Released, kind.button});
        }
      },
      event.kind);
}

}  // namespace orvale::plugins::hotkeys
