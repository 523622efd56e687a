#pragma once

// Pointer input injected anywhere on a GNOME Wayland session's desktop without waiting on the
// compositor: each input is queued to a thread of the object's own ("wl-input"), which sends it
// through a MutterRemoteInput session over the monitor holding the position (opened at its first
// use, and again after a failure). Positions are desktop pixels, as the monitor listing places
// monitors.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "concurrency/channel.h"
#include "concurrency/worker.h"
#include "desktop/monitors.h"
#include "desktop_wayland/remote_input.h"

namespace desktop_wayland {

struct PointerMoveTo {
  double x = 0.0;
  double y = 0.0;
};
struct PointerButtonChange {
  PointerButton button = PointerButton::left;
  bool pressed = false;
};
struct WheelSteps {
  ScrollAxis axis = ScrollAxis::vertical;
  std::int32_t steps = 0;  // positive: down or right
};
using DesktopInputEvent = std::variant<PointerMoveTo, PointerButtonChange, WheelSteps>;

class MutterDesktopInput {
 public:
  // Each failure, on the thread.
  using FailureReport = std::function<void(const std::string& error)>;

  MutterDesktopInput(std::unique_ptr<desktop::MonitorSource> monitors, FailureReport report);
  // Drops what is still queued after the input being sent.
  ~MutterDesktopInput();

  // False when the queue is full: the input is dropped.
  bool send(const DesktopInputEvent& input);

 private:
  std::optional<concurrency::Sender<DesktopInputEvent>> inputs_;
  std::unique_ptr<concurrency::Worker> sender_thread_;
};

}  // namespace desktop_wayland
