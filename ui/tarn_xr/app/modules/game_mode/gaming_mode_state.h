#pragma once

// The state of the game mode screen: the stored records of the four server modes as the cards
// show them, the Save of their dialogs, the starts (each opens the connection screen with the
// record held at the tap) and the link's `auto_start_service`.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>

#include "app/models/server_configs.h"

namespace tarn::common {
class AppRouter;
}

namespace tarn::app {

class StorageService;

class GamingModeState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // "127.0.0.1:4242"
  Q_PROPERTY(QString steamVrEndpoint READ steamVrEndpoint NOTIFY changed)
  Q_PROPERTY(QString openTrackEndpoint READ openTrackEndpoint NOTIFY changed)
  // "ws://127.0.0.1:4242"
  Q_PROPERTY(QString webSocketEndpoint READ webSocketEndpoint NOTIFY changed)
  // "2000.0"
  Q_PROPERTY(QString sensitivity READ sensitivity NOTIFY changed)
  Q_PROPERTY(bool invert READ invert NOTIFY changed)

 public:
  explicit GamingModeState(QObject* parent = nullptr);

  void attach(StorageService& storage, common::AppRouter& router);
  void classBegin() override {}
  void componentComplete() override;

  QString steamVrEndpoint() const;
  QString openTrackEndpoint() const;
  QString webSocketEndpoint() const;
  QString sensitivity() const;
  bool invert() const { return mouse_.invert; }

  // {host, port} of "steamvr", "opentrack" or "webxr", as the dialog fills its fields.
  Q_INVOKABLE QVariant networkConfig(const QString& mode) const;
  // {host, port}: the text key of each field's message, or "" when it is valid.
  Q_INVOKABLE QVariant checkNetwork(const QString& host, const QString& port) const;
  // Valid fields only: the record (host trimmed) replaces the mode's and is stored.
  Q_INVOKABLE bool saveNetwork(const QString& mode, const QString& host, const QString& port);
  // The text key of the sensitivity's message, or "" when it is valid.
  Q_INVOKABLE QString checkSensitivity(const QString& typed) const;
  Q_INVOKABLE bool saveMouse(const QString& sensitivity, bool invert);

  // Opens the connection screen of the mode with the record held now; "steamvr" opens the
  // SteamVR start (a placeholder page for now).
  Q_INVOKABLE void start(const QString& mode);
  // After the first frame: "steamvr" or "webxr" exactly starts that mode, anything else nothing.
  Q_INVOKABLE void autoStart(const QVariant& parameters);
  Q_INVOKABLE void logAutoStart(const QVariant& parameters) const;

 signals:
  void changed();

 private:
  NetworkProtocolConfig* network(const QString& mode);
  const NetworkProtocolConfig* network(const QString& mode) const;

  StorageService* storage_ = nullptr;
  common::AppRouter* router_ = nullptr;
  NetworkProtocolConfig steam_vr_;
  NetworkProtocolConfig open_track_;
  NetworkProtocolConfig web_socket_;
  MouseEventHandlerConfig mouse_;
};

}  // namespace tarn::app
