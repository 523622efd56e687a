#pragma once

// The AR view of one pair of glasses: which PC display is the glasses' own (chosen once per
// glasses model, skipped for OpenXR), the engine's connection and calibration, and the engine's
// stop when the view goes.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <optional>

#include "native_wire/devices.h"

namespace tarn::app {

class AnalyticsService;
class NativeBridgeService;
class OrvaleService;

struct ArViewServices {
  NativeBridgeService* devices = nullptr;
  OrvaleService* orvale = nullptr;
  AnalyticsService* analytics = nullptr;  // optional
  static ArViewServices of(QObject* item);
  bool complete() const { return devices && orvale; }
};

class ArViewState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
  Q_PROPERTY(bool openXr READ openXr NOTIFY changed)
  Q_PROPERTY(bool hasDisplay READ hasDisplay NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(bool connected READ connected NOTIFY changed)
  Q_PROPERTY(bool calibrating READ calibrating NOTIFY changed)
  // The launch target can be changed: not connected, a display chosen, not OpenXR.
  Q_PROPERTY(bool showLaunchTarget READ showLaunchTarget NOTIFY changed)
  // The display chooser stands in for the set-up panel.
  Q_PROPERTY(bool showChooser READ showChooser NOTIFY changed)

 public:
  explicit ArViewState(QObject* parent = nullptr);
  // Stops the engine (not awaited); the virtual displays stay.
  ~ArViewState() override;
  void classBegin() override {}
  void componentComplete() override;
  // Takes the selected device, loads its display choice and logs the device.
  void attach(const ArViewServices& services);

  QString deviceName() const;
  bool openXr() const;
  bool hasDisplay() const;
  QString displayName() const;
  bool connected() const;
  bool calibrating() const;
  bool showLaunchTarget() const { return !connected() && hasDisplay() && !openXr(); }
  bool showChooser() const { return !openXr() && !hasDisplay(); }

  // A listed monitor (a map with its "id"), or nothing to forget the choice.
  Q_INVOKABLE void setSelectedDisplay(const QVariant& window);

 signals:
  void changed();

 private:
  ArViewServices services_;
  QPointer<OrvaleService> orvale_;
  std::optional<native::ArDevice> device_;
};

}  // namespace tarn::app
