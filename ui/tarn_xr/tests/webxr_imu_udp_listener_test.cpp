// The WebXR screen's pose listener with real datagrams from Python on 127.0.0.1.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <vector>

#include "app/modules/webxr_view/webxr_imu_udp_listener.h"
#include "ui_testing/application.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 30000;

// Port 0 lets the system choose a free port. The probe closes when the function returns, which
// releases the number for the listener to bind.
std::uint16_t free_port() {
  QUdpSocket probe;
  EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
  return probe.localPort();
}

// Sends each payload (a Python expression of bytes) to the port, in order.
void send_from_python(std::uint16_t port, const QStringList& payloads) {
  QProcess python;
  python.start("/usr/bin/python3",
               QStringList{"-c",
                           "import socket, struct, sys\n"
                           "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                           "for payload in sys.argv[2:]:\n"
                           "    s.sendto(eval(payload), ('127.0.0.1', int(sys.argv[1])))\n",
                           QString::number(port)} +
                   payloads);
  // The wait blocks without running this thread's event loop, so what Python sends stays in the
  // listener's socket until the test waits with qWaitFor or qWait.
  ASSERT_TRUE(python.waitForFinished(kPatienceMs));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

class WebxrImuUdpListenerTest : public ::testing::Test {
 protected:
  WebxrImuUdpListenerTest() { ui_testing::ensure_application(); }

  void start() {
    port = free_port();
    auto started =
        listener.start([this](const webxr::WebxrHeadPose& pose) { poses.push_back(pose); }, port);
    ASSERT_TRUE(started) << started.error().toStdString();
  }
  bool wait_poses(std::size_t count) {
    return QTest::qWaitFor([&] { return poses.size() >= count; }, kPatienceMs);
  }

  WebxrImuUdpListener listener;
  std::uint16_t port = 0;
  std::vector<webxr::WebxrHeadPose> poses;
};

TEST_F(WebxrImuUdpListenerTest, DatagramsBecomePoses) {
  start();
  // A full payload is six little-endian doubles, 48 bytes: three position numbers, then three
  // angles that begin with yaw and pitch.
  send_from_python(
      port, {"struct.pack('<6d', 0, 0, 0, 90, 0, 0)", "struct.pack('<6d', 6, 0, 10, 0, 0, 0)",
             "struct.pack('<6d', 3, 0, 0, 0, 0, 0)", "b'\\x01' * 47",
             "struct.pack('<6d', 0, 0, 0, 0, 30, 0) + b'\\xff' * 12"});
  ASSERT_TRUE(wait_poses(5));

  // Yaw 90 comes out as -90, a turn about y whose quaternion has qy = sin(-45°) = -0.7071 and qw =
  // cos(-45°) = 0.7071.
  EXPECT_NEAR(poses[0].qx, 0, 1e-6);
  EXPECT_NEAR(poses[0].qy, -0.70710678, 1e-6);
  EXPECT_NEAR(poses[0].qz, 0, 1e-6);
  EXPECT_NEAR(poses[0].qw, 0.70710678, 1e-6);
  EXPECT_EQ(poses[0].yaw, -90);
  EXPECT_FALSE(poses[0].hasPosition);

  // Positions are divided by 100 and x changes sign: 6 gives -0.06, while z keeps its sign and 10
  // gives 0.1.
  EXPECT_DOUBLE_EQ(poses[1].px, -0.06);
  EXPECT_DOUBLE_EQ(poses[1].pz, 0.1);
  EXPECT_TRUE(poses[1].hasPosition);

  // An offset of 3 still reaches px but is too small to set hasPosition.
  EXPECT_DOUBLE_EQ(poses[2].px, -0.03);
  EXPECT_FALSE(poses[2].hasPosition);

  const webxr::WebxrHeadPose identity;
  // 47 bytes are one short of a pose. The datagram isn't dropped: it yields the identity pose,
  // which is why five poses are awaited above.
  for (double value : {poses[3].qx, poses[3].qy, poses[3].qz, poses[3].px, poses[3].py, poses[3].pz,
                       poses[3].yaw, poses[3].pitch, poses[3].roll})
    EXPECT_EQ(value, 0);
  EXPECT_EQ(poses[3].qw, identity.qw);
  EXPECT_FALSE(poses[3].hasPosition);

  // Bytes after the 48th are ignored.
  EXPECT_EQ(poses[4].pitch, 30);
}

TEST_F(WebxrImuUdpListenerTest, EveryWaitingDatagramIsTakenAndStopEndsThem) {
  start();
  QStringList burst;
  for (int i = 0; i < 200; ++i)
    burst << QStringLiteral("struct.pack('<6d', 0, 0, 0, %1, 0, 0)").arg(i);
  // Python has exited before the event loop runs again, so many datagrams can be waiting at once
  // and the listener has to drain them all.
  send_from_python(port, burst);
  ASSERT_TRUE(wait_poses(200)) << poses.size();
  // The last yaw sent, 199, arrives as -199: negated, but not wrapped into ±180.
  EXPECT_EQ(poses.back().yaw, -199);

  listener.stop();
  EXPECT_FALSE(listener.listening());
  send_from_python(port, {"struct.pack('<6d', 0, 0, 0, 1, 0, 0)"});
  QTest::qWait(0);
  EXPECT_EQ(poses.size(), 200u);
  // A stop that stops nothing.
  listener.stop();
}

TEST_F(WebxrImuUdpListenerTest, APortInUseIsAnErrorAndAReleasedOneBinds) {
  QUdpSocket holder;
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
  auto started = listener.start([](const webxr::WebxrHeadPose&) {}, holder.localPort());
  ASSERT_FALSE(started);
  EXPECT_FALSE(started.error().isEmpty());
  EXPECT_FALSE(listener.listening());

  // Taken before close(), after which the socket no longer reports its port.
  const std::uint16_t port = holder.localPort();
  holder.close();
  int received = 0;
  ASSERT_TRUE(listener.start([&](const webxr::WebxrHeadPose&) { ++received; }, port));
  send_from_python(port, {"struct.pack('<6d', 0, 0, 0, 0, 0, 0)"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return received == 1; }, kPatienceMs));
}

TEST_F(WebxrImuUdpListenerTest, ACallbackMayStopTheListener) {
  port = free_port();
  int received = 0;
  ASSERT_TRUE(listener.start(
      [&](const webxr::WebxrHeadPose&) {
        ++received;
        // Stops the listener from inside its own delivery. Three datagrams were sent, and the two
        // after the first must not reach the callback.
        listener.stop();
      },
      port));
  send_from_python(port, {"b'x' * 48", "b'y' * 48", "b'z' * 48"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return received == 1; }, kPatienceMs));
  QTest::qWait(0);
  EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace tarn::app
