#pragma once

// The WebXR screen's receiver of the engine's OpenTrack datagrams on 127.0.0.1: every datagram
// waiting when the socket says it is readable becomes one head pose.

#include <QObject>
#include <QString>
#include <QUdpSocket>

#include <cstdint>
#include <expected>
#include <memory>

#include "webxr_browser/glasses_link.h"

namespace tarn::app {

// The pose of one datagram (shorter than 48 bytes: the identity, no position).
webxr::WebxrHeadPose head_pose_of(QByteArrayView datagram);

class WebxrImuUdpListener : public QObject {
  Q_OBJECT

 public:
  explicit WebxrImuUdpListener(QObject* parent = nullptr) : QObject(parent) {}

  // Stops first; the socket's error text when the port cannot be bound (the listener is then
  // idle).
  std::expected<void, QString> start(webxr::HeadPoseCallback on_pose, std::uint16_t port);
  // Without effect on a listener that never started.
  void stop();
  bool listening() const { return socket_ != nullptr; }

 private:
  void drain();

  // Deleted later: a pose callback may stop the listener inside the socket's own signal.
  struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
  };
  std::unique_ptr<QUdpSocket, DeleteLater> socket_;
  webxr::HeadPoseCallback on_pose_;
};

}  // namespace tarn::app
