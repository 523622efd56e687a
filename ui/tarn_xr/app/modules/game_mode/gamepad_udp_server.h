#pragma once

// The UDP side of the gamepad server: the bind-host rules, and the socket that turns datagrams
// into pad states. Only the first sender after a bind is served; datagrams of other senders and
// those under 12 bytes are dropped, with at most one log line a second that counts them.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include "native_wire/devices.h"

namespace tarn::app {

// Trimmed and, for the words, lower-cased: "", "0.0.0.0", "any", "*" give 0.0.0.0, "localhost"
// 127.0.0.1, anything else must be a numeric IPv4 or IPv6 address (no look-up); none else.
std::optional<QHostAddress> parse_udp_bind_host(const QString& host);

// One log line a second at most for a kind of repeated event, with the count since the last.
class ThrottledLog {
 public:
  explicit ThrottledLog(QString what) : what_(std::move(what)) {}
  void note();

 private:
  QString what_;
  QElapsedTimer since_line_;
  std::int64_t unlogged_ = 0;
};

class GamepadUdpServer : public QObject {
  Q_OBJECT

 public:
  using OnState = std::function<void(const native::VigemXboxGamepadState&)>;

  explicit GamepadUdpServer(OnState on_state, QObject* parent = nullptr);

  // The socket's error text when it cannot be bound.
  std::expected<void, QString> bind(const QHostAddress& address, std::uint16_t port);
  void close();
  bool bound() const { return socket_.state() == QAbstractSocket::BoundState; }
  std::uint16_t local_port() const { return socket_.localPort(); }

 private:
  void drain();
  void take(const QByteArray& bytes, const QHostAddress& sender);

  OnState on_state_;
  QUdpSocket socket_;
  std::optional<QHostAddress> sender_;
  ThrottledLog short_datagrams_{QStringLiteral("datagrams under 12 bytes")};
  ThrottledLog other_senders_{QStringLiteral("datagrams of another sender")};
};

}  // namespace tarn::app
