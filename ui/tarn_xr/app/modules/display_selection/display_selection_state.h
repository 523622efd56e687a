#pragma once

// The state of the display chooser: every listed monitor as the chooser shows it, refreshed when
// the chooser first shows and on demand.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <optional>

#include "native_wire/rendering_window.h"

namespace tarn::app {

class NativeBridgeService;

// The listed monitor a chooser's entry stands for (found by its "id"), none when it is gone.
std::optional<native::RenderingWindow> listed_monitor(const NativeBridgeService& devices,
                                                      const QVariant& entry);

class DisplaySelectionState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // [{id, friendlyName, width, height, modeLine, primary}] in the listing's order.
  Q_PROPERTY(QVariantList monitors READ monitors NOTIFY monitorsChanged)

 public:
  explicit DisplaySelectionState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  // Refreshes the listing at once.
  void attach(NativeBridgeService& devices);

  QVariantList monitors() const;
  Q_INVOKABLE void refresh();

 signals:
  void monitorsChanged();

 private:
  NativeBridgeService* devices_ = nullptr;
};

}  // namespace tarn::app
