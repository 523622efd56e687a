#include "app/modules/webxr_view/webxr_imu_udp_listener.h"

#include <QNetworkDatagram>

#include "app/services/opentrack_pose.h"

namespace tarn::app {

webxr::WebxrHeadPose head_pose_of(QByteArrayView datagram) {
  const OpenTrackPose pose = OpenTrackPose::parse(datagram);
  return {.qx = pose.rotation.x(),
          .qy = pose.rotation.y(),
          .qz = pose.rotation.z(),
          .qw = pose.rotation.scalar(),
          .px = pose.x,
          .py = pose.y,
          .pz = pose.z,
          .hasPosition = pose.hasPosition(),
          .yaw = pose.yaw,
          .pitch = pose.pitch,
          .roll = pose.roll};
}

std::expected<void, QString> WebxrImuUdpListener::start(webxr::HeadPoseCallback on_pose,
                                                        std::uint16_t port) {
  stop();
  std::unique_ptr<QUdpSocket, DeleteLater> socket(new QUdpSocket);
  if (!socket->bind(QHostAddress::LocalHost, port)) return std::unexpected(socket->errorString());
  on_pose_ = std::move(on_pose);
  socket_ = std::move(socket);
  connect(socket_.get(), &QUdpSocket::readyRead, this, &WebxrImuUdpListener::drain);
  return {};
}

void WebxrImuUdpListener::stop() {
  if (socket_) {
    socket_->disconnect(this);
    socket_->close();
  }
  socket_.reset();
  on_pose_ = {};
}

void WebxrImuUdpListener::drain() {
  // One readyRead may stand for many datagrams: Qt announces the next only after a read that
  // emptied the queue, so a listener taking one per event falls behind for good.
  while (socket_ && socket_->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket_->receiveDatagram();
    // The callback may stop the listener.
    if (auto on_pose = on_pose_) on_pose(head_pose_of(datagram.data()));
  }
}

}  // namespace tarn::app
