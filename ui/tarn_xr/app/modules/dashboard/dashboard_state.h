#pragma once

// The state of the dashboard: the option cards a device's kind offers, and the disconnect. The
// device is the selected device of the device service, which the home screen set.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>

#include <optional>
#include <vector>

#include "native_wire/devices.h"

namespace tarn::app {

class NativeBridgeService;

// The numbers of the options, top to bottom: 1 quick start, 2 custom set-up, 3 WebXR browser,
// 4 game mode, 5 glasses settings, 6 environments. None: the options every device has.
std::vector<int> dashboard_options(const std::optional<native::ArDeviceType>& kind,
                                   bool supports_webxr);

class DashboardState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // [{number, title, subtitle, screen, setup}]: title and subtitle are text keys.
  Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged)

 public:
  explicit DashboardState(QObject* parent = nullptr);

  void attach(NativeBridgeService& devices, bool supports_webxr);

  void classBegin() override {}
  void componentComplete() override;

  QVariantList options() const { return options_; }

  // Home without animation; the device is cleared after home's first frame.
  Q_INVOKABLE void disconnect();

 signals:
  void optionsChanged();

 private:
  NativeBridgeService* devices_ = nullptr;
  QVariantList options_;
};

}  // namespace tarn::app
