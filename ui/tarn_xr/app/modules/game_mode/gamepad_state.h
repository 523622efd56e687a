#pragma once

// The state of the gamepad screen: the virtual pad's driver gate (probe and installer), the bind
// host and port as typed, and the UDP server that feeds one virtual Xbox 360 pad. The socket and
// the pad belong to the screen: closing it stops the server and unplugs the pad.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/modules/game_mode/gamepad_feed.h"
#include "app/modules/game_mode/gamepad_udp_server.h"
#include "app/services/wifi_address.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class FileService;
class NativeBridgeService;

// The first IPv4 address that is neither loopback nor link-local, interfaces and addresses in
// the system's order.
std::optional<QString> first_lan_ipv4(const std::vector<NetworkInterface>& interfaces);

struct GamepadServices {
  NativeBridgeService* devices = nullptr;
  FileService* files = nullptr;
  common::Ui* ui = nullptr;
  // The system's interfaces; tests give their own.
  std::function<std::vector<NetworkInterface>()> interfaces = network_interfaces;
  // The file the probe asks the version of.
  QString driver_file = QStringLiteral("/dev/uinput");
};

class GamepadState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // "loading", "unsupported", "installRequired" or "ready".
  Q_PROPERTY(QString gate READ gate NOTIFY changed)
  Q_PROPERTY(QString driverVersion READ driverVersion NOTIFY changed)
  // The native library found no writable device: the pad only records what it is sent.
  Q_PROPERTY(bool recordingOnly READ recordingOnly NOTIFY changed)
  Q_PROPERTY(QString driverFile READ driverFile CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool recheckingDriver READ recheckingDriver NOTIFY changed)
  Q_PROPERTY(bool serverRunning READ serverRunning NOTIFY changed)
  // The text key of the subtitle.
  Q_PROPERTY(QString subtitleKey READ subtitleKey NOTIFY changed)
  Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
  Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)

 public:
  enum class Gate { loading, unsupported, installRequired, ready };

  explicit GamepadState(QObject* parent = nullptr);
  ~GamepadState() override;

  void attach(GamepadServices services);
  void classBegin() override {}
  void componentComplete() override;

  QString gate() const;
  Gate gate_value() const { return gate_; }
  QString driverVersion() const { return driver_version_.value_or(QString()); }
  bool recordingOnly() const;
  QString driverFile() const { return services_.driver_file; }
  bool busy() const { return busy_; }
  bool recheckingDriver() const { return rechecking_driver_; }
  bool serverRunning() const { return server_running_; }
  QString subtitleKey() const;
  QString host() const { return host_; }
  void setHost(const QString& host);
  QString port() const { return port_; }
  void setPort(const QString& port);
  // The bound port while the server runs; 0 else.
  std::uint16_t bound_port() const { return udp_ ? udp_->local_port() : 0; }

  // After the first frame: the LAN prefill (not waited for), then the first probe.
  Q_INVOKABLE void start();
  Q_INVOKABLE void probeDriver(bool first);
  Q_INVOKABLE void launchInstaller();
  Q_INVOKABLE void startServer();
  Q_INVOKABLE void stopServer();

 signals:
  void changed();
  void hostChanged();
  void portChanged();

 private:
  using Finished = std::function<void()>;
  // Runs `action` with busy set, unless busy already; `action` calls its Finished once.
  void set_busy(std::function<void(Finished)> action);
  void probe(bool first, Finished done);
  void prefill_host_with_lan_address();
  void apply_state(const native::VigemXboxGamepadState& state);
  void tear_down_socket_only();
  void present_error(const QString& message);
  // Without the privilege prompt: the command that runs `installer` as root, to copy.
  void offer_manual_install(const QString& installer);

  GamepadServices services_;
  std::shared_ptr<GamepadFeed> feed_;
  std::unique_ptr<GamepadUdpServer> udp_;
  Gate gate_ = Gate::loading;
  std::optional<QString> driver_version_;
  bool busy_ = false;
  bool rechecking_driver_ = false;
  bool server_running_ = false;
  QString host_ = QStringLiteral("127.0.0.1");
  QString port_ = QStringLiteral("5000");
};

}  // namespace tarn::app
