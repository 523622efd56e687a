#pragma once

// The state of the home screen: the buttons its preferences ask for, and the ways to a device:
// one of the listed glasses, the OpenXR runtime, the virtual glasses, or a remote device at this
// computer's Wi-Fi address. Starts a quiet update check when created.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <functional>

#include "native_wire/devices.h"

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class AnalyticsService;
class InAppUpdateService;
class NativeBridgeService;
class StorageService;

struct HomeServices {
  NativeBridgeService* devices = nullptr;
  StorageService* storage = nullptr;
  common::Ui* ui = nullptr;
  common::AppRouter* router = nullptr;
  AnalyticsService* analytics = nullptr;  // none: nothing is logged
  InAppUpdateService* updates = nullptr;  // none: no check
  std::function<QString()> wifi_address;  // the system's when empty
};

class HomeState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool useRemote READ useRemote NOTIFY preferencesChanged)
  Q_PROPERTY(bool useOpenXr READ useOpenXr NOTIFY preferencesChanged)

 public:
  static constexpr int kRemotePort = 4242;

  explicit HomeState(QObject* parent = nullptr);

  void attach(HomeServices services);

  void classBegin() override {}
  void componentComplete() override;

  bool useRemote() const { return use_remote_; }
  bool useOpenXr() const { return use_openxr_; }

  // Reads the preferences behind the bottom buttons again.
  Q_INVOKABLE void reload();
  // The device at `index` of the device list.
  Q_INVOKABLE void connectDeviceAt(int index);
  Q_INVOKABLE void connectOpenXRDevice();
  Q_INVOKABLE void tryWithoutGlasses();
  Q_INVOKABLE void connectRemoteDevice();
  // Lists the glasses again; with none, says so in a dialog that leads to the USB report.
  Q_INVOKABLE void refresh();

  void connect_device(const native::ArDevice& device);

 signals:
  void preferencesChanged();

 private:
  HomeServices services_;
  bool use_remote_ = false;
  bool use_openxr_ = false;
};

}  // namespace tarn::app
