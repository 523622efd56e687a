#pragma once

// The state of the connection screen of one server mode: the engine's start under the progress
// indicator, what its fusion events say (glasses, calibration), the calibration commands, the
// Recenter hotkey, and the watcher that closes the screen when the engine goes after the glasses
// reported in. Every way out of the screen stops the engine.

#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>

#include <optional>

#include "native_wire/messages.h"

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class HotkeyService;
class NativeBridgeService;
class OrvaleService;
struct FusionEventItem;

struct ConnectionServices {
  OrvaleService* orvale = nullptr;
  HotkeyService* hotkeys = nullptr;
  NativeBridgeService* devices = nullptr;
  common::Ui* ui = nullptr;
  common::AppRouter* router = nullptr;
};

class GameModeConnectionState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // "mouse", "opentrack", "webxr" or "steamvr", and the sub-command's arguments.
  Q_PROPERTY(QString mode MEMBER mode_)
  Q_PROPERTY(QStringList serverArgs MEMBER server_args_)
  Q_PROPERTY(bool connected READ connected NOTIFY changed)
  Q_PROPERTY(bool calibrating READ calibrating NOTIFY changed)
  Q_PROPERTY(bool calibrated READ calibrated NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  // "50%" for 0.5, "99%" for 0.999.
  Q_PROPERTY(QString percent READ percent NOTIFY changed)
  // The waiting panel's text key.
  Q_PROPERTY(QString waitingKey READ waitingKey NOTIFY changed)

 public:
  explicit GameModeConnectionState(QObject* parent = nullptr);
  ~GameModeConnectionState() override;

  void attach(ConnectionServices services);
  void classBegin() override {}
  void componentComplete() override;

  bool connected() const;
  bool calibrating() const { return calibration_started_ && progress_ > 0; }
  bool calibrated() const { return calibrated_; }
  double progress() const { return progress_; }
  QString percent() const;
  QString waitingKey() const;

  // After the first frame: the engine's start, unless one is under way.
  Q_INVOKABLE void startConnection();
  Q_INVOKABLE void startCalibration();
  Q_INVOKABLE void stopCalibration();
  Q_INVOKABLE void resetCalibration();
  Q_INVOKABLE void recenter();
  // Stops the engine and closes the screen.
  Q_INVOKABLE void stopHandler();

 signals:
  void changed();

 private:
  void on_fusion_event(const FusionEventItem& item);
  void on_hot_key_action(native::HotKeyAction action);
  void watch_connection();
  void send(native::FusionCommand command);
  void disconnect_glasses();

  ConnectionServices services_;
  QString mode_;
  QStringList server_args_;
  double progress_ = 0;
  bool calibration_started_ = false;
  bool calibrated_ = false;
  std::optional<QString> glasses_;
  QMetaObject::Connection watcher_;
};

}  // namespace tarn::app
