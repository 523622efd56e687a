#pragma once

// The two mouse-button vocabularies: the buttons of the engine's window input, and the buttons
// the system-wide input hooks report. They are not interchangeable: "Back" is a window button
// only, and an unnamed button is Other(u16) in one and Unknown(u32) in the other.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace input_keys {

class WindowMouseButton {
 public:
  enum class Kind : std::uint8_t { Left, Right, Middle, Back, Forward, Other };

  static const WindowMouseButton Left;
  static const WindowMouseButton Right;
  static const WindowMouseButton Middle;
  static const WindowMouseButton Back;
  static const WindowMouseButton Forward;
  static constexpr WindowMouseButton other(std::uint16_t number) { return {Kind::Other, number}; }

  constexpr WindowMouseButton() = default;  // Left
  constexpr Kind kind() const { return kind_; }
  constexpr std::uint16_t number() const { return number_; }  // of an Other button; else 0

  friend constexpr bool operator==(const WindowMouseButton&, const WindowMouseButton&) = default;
  friend constexpr auto operator<=>(const WindowMouseButton&, const WindowMouseButton&) = default;

 private:
  constexpr WindowMouseButton(Kind kind, std::uint16_t number) : kind_(kind), number_(number) {}

  Kind kind_ = Kind::Left;
  std::uint16_t number_ = 0;
};

inline constexpr WindowMouseButton WindowMouseButton::Left{Kind::Left, 0};
inline constexpr WindowMouseButton WindowMouseButton::Right{Kind::Right, 0};
inline constexpr WindowMouseButton WindowMouseButton::Middle{Kind::Middle, 0};
inline constexpr WindowMouseButton WindowMouseButton::Back{Kind::Back, 0};
inline constexpr WindowMouseButton WindowMouseButton::Forward{Kind::Forward, 0};

class HookMouseButton {
 public:
  enum class Kind : std::uint8_t { Left, Right, Middle, Unknown };

  static const HookMouseButton Left;
  static const HookMouseButton Right;
  static const HookMouseButton Middle;
  static constexpr HookMouseButton unknown(std::uint32_t number) { return {Kind::Unknown, number}; }

  constexpr HookMouseButton() = default;  // Left
  constexpr Kind kind() const { return kind_; }
  constexpr std::uint32_t number() const { return number_; }  // of an Unknown button; else 0

  friend constexpr bool operator==(const HookMouseButton&, const HookMouseButton&) = default;
  friend constexpr auto operator<=>(const HookMouseButton&, const HookMouseButton&) = default;

 private:
  constexpr HookMouseButton(Kind kind, std::uint32_t number) : kind_(kind), number_(number) {}

  Kind kind_ = Kind::Left;
  std::uint32_t number_ = 0;
};

inline constexpr HookMouseButton HookMouseButton::Left{Kind::Left, 0};
inline constexpr HookMouseButton HookMouseButton::Right{Kind::Right, 0};
inline constexpr HookMouseButton HookMouseButton::Middle{Kind::Middle, 0};

// The variant's name: "Left", ..., "Other" / "Unknown" for an unnamed button.
std::string_view button_name(WindowMouseButton button);
std::string_view button_name(HookMouseButton button);

// The named buttons only ("Other" and "Unknown" name no button).
std::optional<WindowMouseButton> window_mouse_button_from_name(std::string_view name);
std::optional<HookMouseButton> hook_mouse_button_from_name(std::string_view name);

}  // namespace input_keys

template <>
struct std::hash<input_keys::WindowMouseButton> {
  std::size_t operator()(const input_keys::WindowMouseButton& b) const noexcept {
    return std::hash<std::uint32_t>{}(static_cast<std::uint32_t>(b.kind()) << 16 | b.number());
  }
};

template <>
struct std::hash<input_keys::HookMouseButton> {
  std::size_t operator()(const input_keys::HookMouseButton& b) const noexcept {
    return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(b.kind()) << 32 | b.number());
  }
};

// "Left", "Right", "Middle", "Back", "Forward", or {"Other": n} with a u16.
template <>
struct json::Codec<input_keys::WindowMouseButton> {
  static Result<void> read(Reader& reader, input_keys::WindowMouseButton& out);
  static void write(Writer& writer, const input_keys::WindowMouseButton& button);
  static void debug(std::string& out, const input_keys::WindowMouseButton& button);
};

// "Left", "Right", "Middle", or {"Unknown": n} with a u32.
template <>
struct json::Codec<input_keys::HookMouseButton> {
  static Result<void> read(Reader& reader, input_keys::HookMouseButton& out);
  static void write(Writer& writer, const input_keys::HookMouseButton& button);
  static void debug(std::string& out, const input_keys::HookMouseButton& button);
};
