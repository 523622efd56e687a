#pragma once

// Pointer and keyboard input injected into a GNOME Wayland session through Mutter's
// RemoteDesktop interface. Absolute positions are pixels of one monitor, whose screen cast the
// session holds (Mutter places the pointer through a stream). One object per thread.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace desktop_wayland {

enum class PointerButton : std::int32_t { left = 0x110, right = 0x111, middle = 0x112 };
enum class ScrollAxis : std::uint32_t { vertical = 0, horizontal = 1 };

class MutterRemoteInput {
 public:
  // A remote-desktop session over the monitor of that connector ("Meta-0").
  static std::expected<std::unique_ptr<MutterRemoteInput>, std::string> open(
      std::string_view connector);
  ~MutterRemoteInput();

  // The pointer to (x, y) of the monitor, in its pixels; outside it is refused by Mutter.
  std::expected<void, std::string> move_to(double x, double y);
  std::expected<void, std::string> button(PointerButton button, bool pressed);
  // Moves, presses and releases. Mutter finds the surface under the pointer when it next draws,
  // so a press right after a move to another surface may still go to the one before.
  std::expected<void, std::string> click(double x, double y, PointerButton button);
  // Wheel steps (positive: down or right).
  std::expected<void, std::string> scroll(ScrollAxis axis, std::int32_t steps);
  // A key by its Linux input event code (KEY_A is 30).
  std::expected<void, std::string> key(std::uint32_t evdev_code, bool pressed);

  struct Parts;

 private:
  explicit MutterRemoteInput(std::unique_ptr<Parts> parts);

  std::unique_ptr<Parts> parts_;
};

}  // namespace desktop_wayland
