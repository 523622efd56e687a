#pragma once

// The state of the list of displays the engine shows: per display whether it is shown and at
// which capture resolution and frame rate. Every change replaces the display in the monitor list
// first and then goes to the engine as `activate` or `deactivate`; a display can also be cloned
// as a new virtual display or removed.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include "native_wire/rendering_window.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class NativeBridgeService;
class OrvaleService;
class VirtualDisplayService;

// "2560x1440 @60.0Hz ( Rendering: 1080p @60Hz ) ✎", with `captured` for the captured resolution.
QString monitor_info_line(const native::RenderingWindow& window, const QString& captured);

class MonitorItemsState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // [{id, friendlyName, enabled, resolutionIndex, fpsIndex}], the engine's displays in order.
  Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
  // "30" ... "120", the frame rates in their order.
  Q_PROPERTY(QStringList fpsLabels READ fpsLabels CONSTANT)

 public:
  struct Services {
    OrvaleService* orvale = nullptr;
    NativeBridgeService* devices = nullptr;
    VirtualDisplayService* displays = nullptr;  // optional: without it nothing is cloned
    common::Ui* ui = nullptr;
  };

  explicit MonitorItemsState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  void attach(const Services& services);

  QVariantList items() const;
  QStringList fpsLabels() const;
  // "480p" ... "4320p", then `captured`.
  Q_INVOKABLE QStringList resolutionLabels(const QString& captured) const;
  Q_INVOKABLE QString infoLine(uint id, const QString& captured) const;

  Q_INVOKABLE void setEnabled(uint id, bool enabled);
  // By the place in the resolution or frame-rate list; a place outside it does nothing.
  Q_INVOKABLE void setResolution(uint id, int index);
  Q_INVOKABLE void setFps(uint id, int index);
  // A new virtual display of the same size and whole refresh rate, named after this one.
  Q_INVOKABLE void copyMonitor(uint id);
  Q_INVOKABLE void removeMonitor(uint id);

 signals:
  void itemsChanged();

 private:
  std::optional<native::RenderingWindow> shown(uint id) const;
  void update_property(const native::RenderingWindow& window,
                       const native::RenderingWindowProperties::Changes& changes);

  Services services_;
};

}  // namespace tarn::app
