#pragma once

// What the browser is told about the glasses and the play-mode mouse by its host: head poses,
// the glasses server's start and stop, the connection indicators, and the controller's events.

#include <QPoint>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <variant>

namespace webxr {

struct WebxrHeadPose {
  double qx = 0, qy = 0, qz = 0, qw = 1;  // from single-precision storage
  double px = 0, py = 0, pz = 0;          // metres
  bool hasPosition = false;
  double yaw = 0, pitch = 0, roll = 0;  // degrees
};

using HeadPoseCallback = std::function<void(const WebxrHeadPose&)>;

struct WebxrGlassesCallbacks {
  using Started = std::function<void(std::expected<void, QString>)>;

  // `done` gets the error's text when tracking cannot start.
  std::function<void(HeadPoseCallback, Started done)> startTracking;
  std::function<void(std::function<void()> done)> stopTracking;
  std::function<bool()> showConnectingBanner;
  std::function<bool()> showActiveDot;
  std::function<QString()> statusText;
};

// The play-mode mouse's buttons (0 left, 1 middle, 2 right, 3 and 4 the side buttons) and wheel.
struct WebxrControllerButtonEvent {
  int button = 0;
  bool pressed = false;
};
struct WebxrControllerWheelEvent {
  double deltaY = 0;
};
using WebxrControllerInputEvent =
    std::variant<WebxrControllerButtonEvent, WebxrControllerWheelEvent>;

struct WebxrControllerCallbacks {
  bool enabled = false;
  // Takes the mouse's buttons and wheel from the desktop until the returned cancel runs; none:
  // no controller input here.
  std::function<std::function<void()>(std::function<void(const WebxrControllerInputEvent&)>)>
      subscribe;
};

// The platform's pointer lock: the pointer hidden and held at `centre` (global pixels), its
// movement delivered, until the returned session goes.
class WebxrPointerLockSession {
 public:
  virtual ~WebxrPointerLockSession() = default;
};
using WebxrPointerLock = std::function<std::unique_ptr<WebxrPointerLockSession>(
    QPoint centre, std::function<void(double dx, double dy)> moved)>;

}  // namespace webxr
