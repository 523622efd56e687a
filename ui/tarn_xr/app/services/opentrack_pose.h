#pragma once

// One OpenTrack UDP datagram as the WebXR browser's pose: metres, a rotation, and angles in
// degrees with the yaw's sign turned.

#include <QByteArrayView>
#include <QQuaternion>

namespace tarn::app {

struct OpenTrackPose {
  QQuaternion rotation;  // identity
  double x = 0, y = 0, z = 0;
  double yaw = 0, pitch = 0, roll = 0;

  // Never fails: a datagram shorter than 48 bytes, or one holding a value that is not finite,
  // is the identity pose with every number 0. Bytes after the 48th are ignored.
  static OpenTrackPose parse(QByteArrayView datagram);
  // Any coordinate more than 5 cm from 0.
  bool hasPosition() const;
};

}  // namespace tarn::app
