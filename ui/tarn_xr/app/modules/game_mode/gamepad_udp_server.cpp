#include "app/modules/game_mode/gamepad_udp_server.h"

#include <QNetworkDatagram>
#include <QVariant>

#include <span>

#include "tarn_common/log.h"

namespace tarn::app {

namespace {

// A datagram longer than this is read in part: only its first 12 bytes count.
constexpr qint64 kLongestRead = 64;
constexpr int kReceiveBuffer = 1 << 20;

}  // namespace

std::optional<QHostAddress> parse_udp_bind_host(const QString& host) {
  const QString trimmed = host.trimmed();
  const QString word = trimmed.toLower();
  if (word.isEmpty() || word == u"0.0.0.0" || word == u"any" || word == u"*")
    return QHostAddress(QHostAddress::AnyIPv4);
  if (word == u"localhost") return QHostAddress(QHostAddress::LocalHost);
  QHostAddress address;
  if (!address.setAddress(trimmed)) return std::nullopt;
  // Qt also takes shortened forms such as "192.168.1"; only the full dotted form is an address.
  if (address.protocol() == QAbstractSocket::IPv4Protocol &&
      (trimmed.count(u'.') != 3 || address.toString() != trimmed))
    return std::nullopt;
  return address;
}

void ThrottledLog::note() {
  ++unlogged_;
  if (since_line_.isValid() && since_line_.elapsed() < 1000) return;
  log::info(QStringLiteral("UDP gamepad: dropped %1 %2").arg(unlogged_).arg(what_));
  unlogged_ = 0;
  since_line_.start();
}

GamepadUdpServer::GamepadUdpServer(OnState on_state, QObject* parent)
    : QObject(parent), on_state_(std::move(on_state)) {
  connect(&socket_, &QUdpSocket::readyRead, this, &GamepadUdpServer::drain);
}

std::expected<void, QString> GamepadUdpServer::bind(const QHostAddress& address,
                                                    std::uint16_t port) {
  sender_.reset();
  if (!socket_.bind(address, port, QAbstractSocket::DontShareAddress))
    return std::unexpected(socket_.errorString());
  // Room for a burst while the UI loop is busy (a 12-byte datagram takes about 1 KiB here); the
  // system may give less.
  socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBuffer));
  return {};
}

void GamepadUdpServer::close() {
  socket_.close();
  sender_.reset();
}

// Qt signals readyRead once for all that is waiting: every pending datagram is taken here.
void GamepadUdpServer::drain() {
  while (socket_.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket_.receiveDatagram(kLongestRead);
    if (!datagram.isValid()) break;
    take(datagram.data(), datagram.senderAddress());
  }
}

void GamepadUdpServer::take(const QByteArray& bytes, const QHostAddress& sender) {
  if (sender_ && !sender_->isEqual(sender, QHostAddress::TolerantConversion)) {
    other_senders_.note();
    return;
  }
  const auto data = native::GamepadRemoteData::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
  if (!data) {
    short_datagrams_.note();
    return;
  }
  if (!sender_) sender_ = sender;
  on_state_(data->to_gamepad_state());
}

}  // namespace tarn::app
