#pragma once

// The state of the page that chooses the glasses' own display: the pick is stored for the
// glasses' model and handed back to the caller.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <optional>

#include "native_wire/devices.h"

namespace tarn::app {

class NativeBridgeService;

class MonitorSelectionState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The glasses as the screens pass them: {id, name, productId, ...}.
  Q_PROPERTY(QVariant device READ device WRITE setDevice NOTIFY deviceChanged)

 public:
  explicit MonitorSelectionState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  void attach(NativeBridgeService& devices) { devices_ = &devices; }

  QVariant device() const { return device_; }
  void setDevice(const QVariant& device);

  // Stores the chooser's entry as the glasses' display; answers the entry, or nothing when its
  // monitor is no longer listed.
  Q_INVOKABLE QVariant pick(const QVariant& entry);

 signals:
  void deviceChanged();

 private:
  // The device the page was given: the listed one of that id, else its own figures.
  native::ArDevice glasses() const;

  NativeBridgeService* devices_ = nullptr;
  QVariant device_;
};

}  // namespace tarn::app
