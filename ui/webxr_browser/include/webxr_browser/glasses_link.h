#pragma once

// What the browser is told about the glasses and the play-mode mouse by its host: head poses,
// the glasses server's start and stop, the connection indicators, and the controller's events.

#include <QString>

#include <expected>
#include <functional>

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

}  // namespace webxr
