#include "app/modules/game_mode/game_mode_connection_state.h"

#include <QPointer>

#include <cmath>
#include <variant>

#include "app/modules/game_mode/server_modes.h"
#include "app/services/hotkey_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/progress_indicator.h"
#include "native_wire/text.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace fe = native::fusion_event;

GameModeConnectionState::GameModeConnectionState(QObject* parent) : QObject(parent) {}

GameModeConnectionState::~GameModeConnectionState() {
  QObject::disconnect(watcher_);
  disconnect_glasses();
}

void GameModeConnectionState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  ConnectionServices services{
      common::service_for<OrvaleService>(engine), common::service_for<HotkeyService>(engine),
      common::service_for<NativeBridgeService>(engine), common::service_for<common::Ui>(engine),
      common::service_for<common::AppRouter>(engine)};
  if (services.orvale && services.devices && services.ui && services.router) attach(services);
}

void GameModeConnectionState::attach(ConnectionServices services) {
  services_ = services;
  connect(services_.orvale, &OrvaleService::fusionEvents, this,
          &GameModeConnectionState::on_fusion_event);
  if (services_.hotkeys) {
    connect(services_.hotkeys, &HotkeyService::hotKeyActionStream, this,
            &GameModeConnectionState::on_hot_key_action);
  }
  connect(services_.orvale, &OrvaleService::isOrvaleConnectingChanged, this,
          &GameModeConnectionState::changed);
  connect(services_.orvale, &OrvaleService::isOrvaleConnectedChanged, this,
          &GameModeConnectionState::changed);
  watcher_ = connect(services_.orvale, &OrvaleService::isOrvaleConnectedChanged, this,
                     &GameModeConnectionState::watch_connection);
  watch_connection();
}

bool GameModeConnectionState::connected() const {
  return glasses_ && services_.orvale && services_.orvale->isOrvaleConnected();
}

QString GameModeConnectionState::percent() const {
  return QString::number(static_cast<int>(std::floor(progress_ * 100))) + u'%';
}

QString GameModeConnectionState::waitingKey() const {
  if (services_.orvale && services_.orvale->isOrvaleConnecting())
    return QStringLiteral("gameModeConnectingServer");
  if (!glasses_ || (services_.orvale && services_.orvale->isOrvaleConnected()))
    return QStringLiteral("gameModeWaitingGlasses");
  return QStringLiteral("gameModeServerNotConnected");
}

void GameModeConnectionState::startConnection() {
  if (!services_.orvale || services_.orvale->isOrvaleConnecting()) return;
  const auto mode = server_mode(mode_);
  const auto& device = services_.devices->selected_device();
  if (!mode || !device) return;
  auto indicator = show_progress_or_log(*services_.ui);
  log::info(
      QStringLiteral("Connecting to Ar Bridge: %1 with server: %2")
          .arg(QString::fromStdString(native::text_of(device->device_type)))
          .arg(QString::fromLatin1(command_word(mode->server).data(),
                                   static_cast<qsizetype>(command_word(mode->server).size()))));
  std::vector<std::string> args;
  for (const QString& arg : server_args_)
    args.push_back(arg.toStdString());
  services_.orvale->startArServer(mode->feature, *device, mode->server, std::move(args),
                                  [indicator] { close_progress(indicator); });
}

void GameModeConnectionState::on_fusion_event(const FusionEventItem& item) {
  std::visit(
      [this](const auto& event) {
        using E = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<E, fe::Error>) {
          services_.ui->presentError(
              locale::text("gameModeFusionError", {QString::fromStdString(event.message)}));
        } else if constexpr (std::is_same_v<E, fe::GlassConnected>) {
          glasses_ = QString::fromStdString(event.name);
        } else if constexpr (std::is_same_v<E, fe::GlassDisconnected>) {
          glasses_.reset();
        } else if constexpr (std::is_same_v<E, fe::Calibrated>) {
          calibrated_ = event.calibrated;
        } else if constexpr (std::is_same_v<E, fe::CalibrationStarted>) {
          calibration_started_ = event.started;
        } else if constexpr (std::is_same_v<E, fe::CalibrationProgress>) {
          progress_ = event.progress;
        }
      },
      static_cast<const native::FusionEvent::variant&>(item.event));
  emit changed();
}

void GameModeConnectionState::on_hot_key_action(native::HotKeyAction action) {
  if (action == native::HotKeyAction::recenter) recenter();
}

void GameModeConnectionState::watch_connection() {
  const bool engine = services_.orvale->isOrvaleConnected();
  log::info(QStringLiteral("Orvale connected: %1, glasses: %2")
                .arg(engine ? "true" : "false")
                .arg(glasses_.value_or(QStringLiteral("none"))));
  if (!glasses_ || engine) return;
  log::info(QStringLiteral("Stopping connection"));
  QPointer<common::Ui> ui(services_.ui);
  stopHandler();
  QMetaObject::invokeMethod(
      ui,
      [ui] {
        if (ui) ui->presentError(locale::text("gameModeGlassesServerDisconnected"));
      },
      Qt::QueuedConnection);
}

void GameModeConnectionState::send(native::FusionCommand command) {
  if (!services_.orvale) return;
  services_.orvale->sendMessageToOrvale(native::server_message::GlassesCommand{std::move(command)});
}

void GameModeConnectionState::startCalibration() {
  send(native::fusion_command::StartCalibration{});
}
void GameModeConnectionState::stopCalibration() {
  send(native::fusion_command::StopCalibration{});
}
void GameModeConnectionState::resetCalibration() {
  send(native::fusion_command::ResetCalibration{});
}
void GameModeConnectionState::recenter() {
  send(native::fusion_command::Recenter{});
}

void GameModeConnectionState::disconnect_glasses() {
  if (services_.orvale) services_.orvale->stopOrvaleProcessIfRunning();
}

void GameModeConnectionState::stopHandler() {
  QObject::disconnect(watcher_);
  disconnect_glasses();
  if (services_.router) services_.router->pop();
}

}  // namespace tarn::app
