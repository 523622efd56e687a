/*
 * Runs the gamepad screen: it probes the pad driver, offers the installer, and feeds pad states
 * from a UDP socket to one virtual pad. A probe sets gate_, and startServer() goes on only when
 * that is ready. Starting binds the socket first and then queues the pad's connect; when the
 * connect succeeds, server_running_ is set, and from then on apply_state() lets states through to
 * the feed. Stopping goes the other way, socket first and then the pad's disconnect. Late answers
 * hold a QPointer to the screen and do nothing once it is gone.
 */
#include "app/modules/game_mode/gamepad_state.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "app/services/file_service.h"
#include "app/services/native_bridge_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

std::optional<QString> first_lan_ipv4(const std::vector<NetworkInterface>& interfaces) {
  for (const NetworkInterface& interface : interfaces) {
    for (const QString& text : interface.ipv4) {
      const QHostAddress address(text);
      if (address.isNull() || address.isLoopback() || address.isLinkLocal()) continue;
      return address.toString();
    }
  }
  return std::nullopt;
}

GamepadState::GamepadState(QObject* parent) : QObject(parent) {}

GamepadState::~GamepadState() {
  // The socket goes first, so no datagram can queue a state behind the disconnect sent below.
  udp_.reset();
  // Sent even when the server never ran; it ends after the screen is gone.
  if (feed_) feed_->disconnect();
}

void GamepadState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  GamepadServices services;
  services.devices = common::service_for<NativeBridgeService>(engine);
  services.files = common::service_for<FileService>(engine);
  services.ui = common::service_for<common::Ui>(engine);
  // Without the bridge service there is no feed_, and probes and server starts return early. The
  // file and UI services may be null, and are checked where they are used.
  if (services.devices) attach(std::move(services));
}

void GamepadState::attach(GamepadServices services) {
  services_ = std::move(services);
  QPointer<NativeBridgeService> devices(services_.devices);
  // The feed can outlive this screen, so the lambda holds the service by QPointer instead of
  // capturing this, and gives an empty handle once the service is gone.
  feed_ = GamepadFeed::make(services_.devices->native(), [devices] {
    return devices ? devices->vigem_service() : native::VigemServiceImpl{};
  });
}

QString GamepadState::gate() const {
  switch (gate_) {
    case Gate::loading:
      return QStringLiteral("loading");
    case Gate::unsupported:
      return QStringLiteral("unsupported");
    case Gate::installRequired:
      return QStringLiteral("installRequired");
    case Gate::ready:
      return QStringLiteral("ready");
  }
  return {};
}

QString GamepadState::subtitleKey() const {
  switch (gate_) {
    case Gate::loading:
      return QStringLiteral("gamepadCheckingDriver");
    case Gate::unsupported:
      return QStringLiteral("gamepadWindowsOnly");
    case Gate::installRequired:
      return QStringLiteral("gamepadInstallPrompt");
    case Gate::ready:
      if (recordingOnly()) {
        return server_running_ ? QStringLiteral("gamepadServerRecording")
                               : QStringLiteral("gamepadStartServerRecordingHint");
      }
      return server_running_ ? QStringLiteral("gamepadServerRunning")
                             : QStringLiteral("gamepadStartServerHint");
  }
  return {};
}

bool GamepadState::recordingOnly() const {
  // The prefix match is case-sensitive and needs the ready gate: "recorder 1" counts, "Recorder 1"
  // does not.
  return gate_ == Gate::ready && driver_version_ &&
         driver_version_->startsWith(QLatin1String("recorder"));
}

void GamepadState::setHost(const QString& host) {
  // Setting the same text again emits nothing, which keeps a two-way binding from echoing.
  if (host == host_) return;
  host_ = host;
  emit hostChanged();
}

void GamepadState::setPort(const QString& port) {
  if (port == port_) return;
  port_ = port;
  emit portChanged();
}

void GamepadState::present_error(const QString& message) {
  if (services_.ui) services_.ui->presentError(message);
}

void GamepadState::start() {
  prefill_host_with_lan_address();
  probeDriver(true);
}

void GamepadState::prefill_host_with_lan_address() {
  QPointer<GamepadState> self(this);
  // Queued, so the lookup does not hold up the first probe.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self) return;
        const auto address = first_lan_ipv4(self->services_.interfaces());
        if (!address) return;
        // The host is read when the queued call runs, so an address typed in the meantime stays.
        // The default, the wildcard and a blank field are replaced.
        const QString typed = self->host_.trimmed();
        if (typed == u"127.0.0.1" || typed == u"0.0.0.0" || typed.isEmpty())
          self->setHost(*address);
      },
      Qt::QueuedConnection);
}

void GamepadState::probeDriver(bool first) {
  probe(first, {});
}

void GamepadState::probe(bool first, Finished done) {
  if (!services_.devices) return;
  if (first) {
    gate_ = Gate::loading;
  } else {
    // A recheck leaves gate_ as it is until the answer comes, so the screen does not fall back to
    // its loading state.
    rechecking_driver_ = true;
  }
  emit changed();
  QPointer<GamepadState> self(this);
  services_.devices->native()
      .getDriverVersion(services_.driver_file.toStdString())
      .then([self, first, done](auto result) {
        if (!self) return;
        // Three outcomes: an error, or a missing or blank version, means the driver must be
        // installed; any other text opens the gate and is kept as the version.
        if (!result) {
          log::error(QStringLiteral("ViGEm driver probe failed: ") +
                     QString::fromStdString(result.error().text()));
          self->gate_ = Gate::installRequired;
          self->driver_version_.reset();
        } else if (*result && !QString::fromStdString(**result).trimmed().isEmpty()) {
          self->gate_ = Gate::ready;
          self->driver_version_ = QString::fromStdString(**result);
        } else {
          self->gate_ = Gate::installRequired;
          self->driver_version_.reset();
        }
        // Cleared before the signal, so one changed() covers the gate, the version and this flag.
        if (!first) self->rechecking_driver_ = false;
        emit self->changed();
        if (done) done();
      });
}

void GamepadState::set_busy(std::function<void(Finished)> action) {
  // A call while busy is dropped, not queued. Busy ends when the action calls its Finished, so
  // each way out of an action has to call it.
  if (busy_) return;
  busy_ = true;
  emit changed();
  QPointer<GamepadState> self(this);
  action([self] {
    if (!self) return;
    self->busy_ = false;
    emit self->changed();
  });
}

void GamepadState::launchInstaller() {
  if (!services_.files) return;
  const QString installer = services_.files->virtualGamepadDriverPath();
  if (!QFileInfo(installer).isFile()) {
    present_error(locale::text("gamepadInstallerMissing"));
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("pkexec")).isEmpty()) {
    log::info(QStringLiteral("pkexec not found, showing the gamepad driver command"));
    offer_manual_install(installer);
    return;
  }
  QPointer<GamepadState> self(this);
  set_busy([self, installer](Finished finished) {
    QProcess process;
    process.setProgram(installer);
    if (!process.startDetached()) {
      self->present_error(process.errorString());
      finished();
      return;
    }
    // The probe takes finished as its callback, so busy lasts until the driver has been asked
    // again.
    self->probe(false, finished);
  });
}

void GamepadState::offer_manual_install(const QString& installer) {
  if (!services_.ui) return;
  // A copy, because replace() below edits in place. Inside single quotes the shell takes
  // everything literally, so a quote in the path closes the string, adds an escaped quote and
  // opens it again: /opt/it's/run becomes '/opt/it'\''s/run'.
  QString quoted = installer;
  const QString command =
      QStringLiteral("sudo '%1'").arg(quoted.replace(u'\'', QStringLiteral("'\\''")));
  common::KDialogOptions options;
  options.confirm_text = locale::text("splashCopyCommand");
  options.cancel_text = locale::text("actionClose");
  QPointer<common::Ui> ui(services_.ui);
  services_.ui->k_dialog(
      locale::text("gamepadPromptMissingContent", {command}),
      locale::text("gamepadPromptMissingTitle"),
      [ui, command](common::DialogController& dialog) {
        dialog.close();
        QGuiApplication::clipboard()->setText(command);
        if (ui) ui->presentSuccess(locale::text("splashCopiedToClipboard"));
      },
      options);
}

void GamepadState::startServer() {
  // udp_ is set from the bind on, so this also stops a second start while the pad is still being
  // plugged in, when server_running_ is false.
  if (gate_ != Gate::ready || udp_ || !feed_) return;
  const auto address = parse_udp_bind_host(host_);
  if (!address) {
    present_error(locale::text("gamepadInvalidHost"));
    return;
  }
  bool number = false;
  const int port = port_.trimmed().toInt(&number);
  // The range check comes before the cast to 16 bits, where 70000 would turn into 4464. Port 0 is
  // refused too, as it would let the system choose one.
  if (!number || port < 1 || port > 65535) {
    present_error(locale::text("commonInvalidPort"));
    return;
  }
  QPointer<GamepadState> self(this);
  // set_busy() runs this lambda at once, so self is valid in its body; the answer of connect()
  // comes later and checks again.
  set_busy([self, address = *address, port](Finished finished) {
    const QString failure_prefix = QStringLiteral("UDP gamepad start failed: ");
    self->udp_ =
        std::make_unique<GamepadUdpServer>([self](const native::VigemXboxGamepadState& state) {
          if (self) self->apply_state(state);
        });
    // Binding before connecting means a port already in use fails without a pad being plugged in.
    // Dropping udp_ then allows another start.
    if (auto bound = self->udp_->bind(address, static_cast<std::uint16_t>(port)); !bound) {
      log::error(failure_prefix + bound.error());
      self->udp_.reset();
      self->present_error(locale::text("gamepadStartFailed", {bound.error()}));
      finished();
      return;
    }
    self->feed_->connect(
        [self, address, port, finished, failure_prefix](std::expected<void, QString> connected) {
          if (!self) return;
          if (!connected) {
            log::error(failure_prefix + connected.error());
            self->tear_down_socket_only();
            self->present_error(locale::text("gamepadStartFailed", {connected.error()}));
            finished();
            return;
          }
          // After such a stop busy_ is still set, so no new start can come in before this answer,
          // and a udp_ found here is the one bound above.
          if (!self->udp_) {  // stopped while the pad was being plugged in
            finished();
            return;
          }
          self->server_running_ = true;
          emit self->changed();
          const QString shown =
              address == QHostAddress(QHostAddress::AnyIPv4)     ? QStringLiteral("0.0.0.0")
              : address == QHostAddress(QHostAddress::LocalHost) ? QStringLiteral("127.0.0.1")
                                                                 : self->host_.trimmed();
          log::info(QStringLiteral("UDP gamepad server listening on %1:%2 (ViGEm connected)")
                        .arg(shown)
                        .arg(port));
          finished();
        });
  });
}

void GamepadState::apply_state(const native::VigemXboxGamepadState& state) {
  // Datagrams can arrive between the bind and the pad's connect; they are dropped here, as are
  // those that come when a recheck has closed the gate.
  if (gate_ != Gate::ready || !server_running_) return;
  feed_->update(state);
}

// Used by a failed connect, where no pad needs unplugging, and by stopServer(). Both halves check
// their own state, so calling it with nothing running does nothing and emits nothing.
void GamepadState::tear_down_socket_only() {
  if (udp_) {
    udp_->close();
    udp_.reset();
  }
  if (server_running_) {
    server_running_ = false;
    emit changed();
  }
}

void GamepadState::stopServer() {
  tear_down_socket_only();
  log::info(QStringLiteral("UDP gamepad server stopped"));
  // Sent even if the server was not running. The feed keeps order, so a connect still in flight
  // ends before this disconnect.
  if (feed_) feed_->disconnect();
}

}  // namespace tarn::app
