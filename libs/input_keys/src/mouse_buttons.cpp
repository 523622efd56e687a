#include "input_keys/mouse_buttons.h"

#include <array>

#include "variant_form.h"

namespace input_keys {
namespace {

// Each vocabulary: its named buttons, then one variant that carries the button's number.
template <class Button>
struct Vocabulary;

template <>
struct Vocabulary<WindowMouseButton> {
  using Number = std::uint16_t;
  static constexpr std::array<std::string_view, 6> names = {"Left", "Right",   "Middle",
                                                            "Back", "Forward", "Other"};
  static constexpr std::array<WindowMouseButton, 5> named = {
      WindowMouseButton::Left, WindowMouseButton::Right, WindowMouseButton::Middle,
      WindowMouseButton::Back, WindowMouseButton::Forward};
  static WindowMouseButton numbered(Number n) { return WindowMouseButton::other(n); }
};

template <>
struct Vocabulary<HookMouseButton> {
  using Number = std::uint32_t;
  static constexpr std::array<std::string_view, 4> names = {"Left", "Right", "Middle", "Unknown"};
  static constexpr std::array<HookMouseButton, 3> named = {
      HookMouseButton::Left, HookMouseButton::Right, HookMouseButton::Middle};
  static HookMouseButton numbered(Number n) { return HookMouseButton::unknown(n); }
};

template <class Button>
struct Form {
  using V = Vocabulary<Button>;
  using Number = typename V::Number;
  static constexpr std::size_t kNumbered = V::named.size();

  static std::string_view name(Button button) {
    return V::names[static_cast<std::size_t>(button.kind())];
  }

  static std::optional<Button> from_name(std::string_view name) {
    for (std::size_t i = 0; i < kNumbered; ++i) {
      if (V::names[i] == name) return V::named[i];
    }
    return std::nullopt;
  }

  static json::Result<void> read(json::Reader& reader, Button& out) {
    Number number = 0;
    const auto index = detail::read_variant(
        reader, V::names, [](std::size_t i) { return i == kNumbered; },
        [&](std::size_t) { return json::Codec<Number>::read(reader, number); });
    if (!index) return json::fail(std::move(index.error()));
    out = *index == kNumbered ? V::numbered(number) : V::named[*index];
    return {};
  }

  static void write(json::Writer& writer, Button button) {
    if (is_numbered(button)) {
      detail::write_newtype(writer, name(button), static_cast<Number>(button.number()));
    } else {
      writer.string(name(button));
    }
  }

  static void debug(std::string& out, Button button) {
    if (is_numbered(button)) {
      detail::debug_newtype(out, name(button), static_cast<Number>(button.number()));
    } else {
      out += name(button);
    }
  }

  static bool is_numbered(Button button) {
    return static_cast<std::size_t>(button.kind()) == kNumbered;
  }
};

}  // namespace

std::string_view button_name(WindowMouseButton button) {
  return Form<WindowMouseButton>::name(button);
}
std::string_view button_name(HookMouseButton button) {
  return Form<HookMouseButton>::name(button);
}

std::optional<WindowMouseButton> window_mouse_button_from_name(std::string_view name) {
  return Form<WindowMouseButton>::from_name(name);
}

std::optional<HookMouseButton> hook_mouse_button_from_name(std::string_view name) {
  return Form<HookMouseButton>::from_name(name);
}

}  // namespace input_keys

namespace json {

using input_keys::HookMouseButton;
using input_keys::WindowMouseButton;

Result<void> Codec<WindowMouseButton>::read(Reader& reader, WindowMouseButton& out) {
  return input_keys::Form<WindowMouseButton>::read(reader, out);
}
void Codec<WindowMouseButton>::write(Writer& writer, const WindowMouseButton& button) {
  input_keys::Form<WindowMouseButton>::write(writer, button);
}
void Codec<WindowMouseButton>::debug(std::string& out, const WindowMouseButton& button) {
  input_keys::Form<WindowMouseButton>::debug(out, button);
}

Result<void> Codec<HookMouseButton>::read(Reader& reader, HookMouseButton& out) {
  return input_keys::Form<HookMouseButton>::read(reader, out);
}
void Codec<HookMouseButton>::write(Writer& writer, const HookMouseButton& button) {
  input_keys::Form<HookMouseButton>::write(writer, button);
}
void Codec<HookMouseButton>::debug(std::string& out, const HookMouseButton& button) {
  input_keys::Form<HookMouseButton>::debug(out, button);
}

}  // namespace json
