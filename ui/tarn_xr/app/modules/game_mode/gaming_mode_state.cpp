#include "app/modules/game_mode/gaming_mode_state.h"

#include <QStringList>

#include "app/modules/game_mode/server_config_rules.h"
#include "app/modules/game_mode/server_modes.h"
#include "app/services/storage_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

QString endpoint(const NetworkProtocolConfig& config) {
  return QString::fromStdString(config.host) + u':' + QString::number(config.port);
}

QString auto_start_service(const QVariant& parameters) {
  return parameters.toMap().value(QStringLiteral("auto_start_service")).toString();
}

QStringList to_list(const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& arg : args)
    list << QString::fromStdString(arg);
  return list;
}

}  // namespace

GamingModeState::GamingModeState(QObject* parent) : QObject(parent) {}

void GamingModeState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  auto* storage = common::service_for<StorageService>(engine);
  auto* router = common::service_for<common::AppRouter>(engine);
  if (storage && router) attach(*storage, *router);
}

void GamingModeState::attach(StorageService& storage, common::AppRouter& router) {
  storage_ = &storage;
  router_ = &router;
  steam_vr_ = storage.steamVRConfig();
  open_track_ = storage.openTrackConfig();
  web_socket_ = storage.webSocketHandlerConfig();
  mouse_ = storage.mouseEventHandlerConfig();
  emit changed();
}

QString GamingModeState::steamVrEndpoint() const {
  return endpoint(steam_vr_);
}
QString GamingModeState::openTrackEndpoint() const {
  return endpoint(open_track_);
}
QString GamingModeState::webSocketEndpoint() const {
  return QStringLiteral("ws://") + endpoint(web_socket_);
}
QString GamingModeState::sensitivity() const {
  return QString::fromStdString(decimal_text(mouse_.sensitivity));
}

NetworkProtocolConfig* GamingModeState::network(const QString& mode) {
  return const_cast<NetworkProtocolConfig*>(std::as_const(*this).network(mode));
}

const NetworkProtocolConfig* GamingModeState::network(const QString& mode) const {
  if (mode == u"steamvr") return &steam_vr_;
  if (mode == u"opentrack") return &open_track_;
  if (mode == u"webxr") return &web_socket_;
  return nullptr;
}

QVariant GamingModeState::networkConfig(const QString& mode) const {
  const NetworkProtocolConfig* config = network(mode);
  if (!config) return {};
  return QVariantMap{{"host", QString::fromStdString(config->host)},
                     {"port", QString::number(config->port)}};
}

QVariant GamingModeState::checkNetwork(const QString& host, const QString& port) const {
  return QVariantMap{{"host", network_host_error(host).value_or(QString())},
                     {"port", network_port_error(port).value_or(QString())}};
}

bool GamingModeState::saveNetwork(const QString& mode, const QString& host, const QString& port) {
  NetworkProtocolConfig* config = network(mode);
  if (!config || network_host_error(host) || network_port_error(port)) return false;
  *config = {host.trimmed().toStdString(), port.trimmed().toInt()};
  if (storage_) {
    if (config == &steam_vr_) storage_->setSteamVRConfig(*config);
    if (config == &open_track_) storage_->setOpenTrackConfig(*config);
    if (config == &web_socket_) storage_->setWebSocketHandlerConfig(*config);
  }
  emit changed();
  return true;
}

QString GamingModeState::checkSensitivity(const QString& typed) const {
  return sensitivity_error(typed).value_or(QString());
}

bool GamingModeState::saveMouse(const QString& sensitivity, bool invert) {
  if (sensitivity_error(sensitivity)) return false;
  mouse_ = {sensitivity.trimmed().toDouble(), invert};
  if (storage_) storage_->setMouseEventHandlerConfig(mouse_);
  emit changed();
  return true;
}

void GamingModeState::start(const QString& mode) {
  const auto found = server_mode(mode);
  if (!found || !router_) return;
  if (found->feature == AppFeature::steamVR) {
    router_->push(QStringLiteral("SteamVrStart"), {});
    return;
  }
  const std::vector<std::string> args =
      found->server == ArServerType::mouse ? mouse_.get_args() : network(mode)->get_args();
  const char* title = mode == u"mouse"       ? "gameModeMouseHandler"
                      : mode == u"opentrack" ? "gameModeOpentrack"
                                             : "gameModeWebxrServer";
  router_->push(QStringLiteral("GameModeConnectionView"),
                {{"mode", mode},
                 {"serverArgs", to_list(args)},
                 {"modeTitle", locale::text(title)},
                 {"modeIcon", QString::fromUtf8(found->icon)}});
}

void GamingModeState::logAutoStart(const QVariant& parameters) const {
  log::info(QStringLiteral("Auto start service: ") + auto_start_service(parameters));
}

void GamingModeState::autoStart(const QVariant& parameters) {
  const QString service = auto_start_service(parameters);
  if (service == u"steamvr" || service == u"webxr") start(service);
}

}  // namespace tarn::app
