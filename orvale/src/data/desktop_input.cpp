#include "data/desktop_input.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "desktop_wayland/desktop_input.h"
#include "input_hooks/simulated_input.h"
#include "logging/log_target.h"

namespace orvale::data {
namespace {

using input_hooks::SimulateError;

class X11DesktopInput final : public DesktopInput {
 public:
  std::expected<void, SimulateError> inject(const input_hooks::HookEventKind& input) override {
    return input_hooks::simulate_input(input);
  }
};

std::expected<desktop_wayland::PointerButton, SimulateError> mutter_button(
    input_hooks::HookButton button) {
  using Kind = input_hooks::HookButton::Kind;
  switch (button.kind()) {
    case Kind::Left:
      return desktop_wayland::PointerButton::left;
    case Kind::Right:
      return desktop_wayland::PointerButton::right;
    case Kind::Middle:
      return desktop_wayland::PointerButton::middle;
    case Kind::Unknown:
      break;
  }
  return std::unexpected(SimulateError{"only the left, right and middle buttons are pressed here"});
}

// Notches as Mutter's steps, never beyond what a step count holds.
std::int32_t steps(std::int64_t notches) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(notches, -1000, 1000));
}

class MutterInput final : public DesktopInput {
 public:
  explicit MutterInput(std::unique_ptr<desktop::MonitorSource> monitors)
      : mutter_(std::move(monitors), [](const std::string& error) {
          logging::log_target("orvale::data::desktop_input").error("Input not injected: {}", error);
        }) {}

  std::expected<void, SimulateError> inject(const input_hooks::HookEventKind& input) override {
    return std::visit(
        [this](const auto& event) -> std::expected<void, SimulateError> {
          using Event = std::decay_t<decltype(event)>;
          if constexpr (std::is_same_v<Event, input_hooks::PointerMove>) {
            return queue(desktop_wayland::PointerMoveTo{event.x, event.y});
          } else if constexpr (std::is_same_v<Event, input_hooks::ButtonDown> ||
                               std::is_same_v<Event, input_hooks::ButtonUp>) {
            auto button = mutter_button(event.button);
            if (!button) return std::unexpected(button.error());
            return queue(desktop_wayland::PointerButtonChange{
                *button, std::is_same_v<Event, input_hooks::ButtonDown>});
          } else if constexpr (std::is_same_v<Event, input_hooks::WheelScroll>) {
            // Notches count up and right here, Mutter's steps down and right.
            if (event.delta_y != 0) {
              auto sent = queue(desktop_wayland::WheelSteps{desktop_wayland::ScrollAxis::vertical,
                                                            steps(-event.delta_y)});
              if (!sent) return sent;
            }
            if (event.delta_x == 0) return {};
            return queue(desktop_wayland::WheelSteps{desktop_wayland::ScrollAxis::horizontal,
                                                     steps(event.delta_x)});
          } else {
            return std::unexpected(SimulateError{
                "only pointer moves, buttons and the wheel are injected on GNOME Wayland"});
          }
        },
        input);
  }

 private:
  std::expected<void, SimulateError> queue(const desktop_wayland::DesktopInputEvent& event) {
    if (mutter_.send(event)) return {};
    return std::unexpected(SimulateError{"the compositor is behind; the input was dropped"});
  }

  desktop_wayland::MutterDesktopInput mutter_;
};

}  // namespace

std::unique_ptr<DesktopInput> make_x11_desktop_input() {
  return std::make_unique<X11DesktopInput>();
}

std::unique_ptr<DesktopInput> make_mutter_desktop_input(
    std::unique_ptr<desktop::MonitorSource> monitors) {
  return std::make_unique<MutterInput>(std::move(monitors));
}

}  // namespace orvale::data
