#pragma once

// The state of the custom set-up panel: whether any display is offered to the engine, the saved
// set-up chosen for the next launch (none at first, kept nowhere), and the launch itself.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <optional>

#include "app/modules/display_advanced_setup/saved_setups_state.h"

namespace tarn::app {

class NativeBridgeService;
class OrvaleService;
class VirtualDisplayService;

class AdvancedSetupState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The displays offered to the engine (every monitor but the glasses' own) are not none.
  Q_PROPERTY(bool hasMonitors READ hasMonitors NOTIFY monitorsChanged)

 public:
  struct Services {
    NativeBridgeService* devices = nullptr;
    OrvaleService* orvale = nullptr;
    VirtualDisplayService* displays = nullptr;  // optional: without it no display is added
  };

  explicit AdvancedSetupState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  void attach(const Services& services);

  bool hasMonitors() const;
  const std::optional<SavedSetup>& chosen_setup() const { return chosen_; }

  // A set-up as the selector reports it; anything else is none.
  Q_INVOKABLE void chooseSetup(const QVariant& setup);
  // Without a saved set-up the engine shows the enabled displays (all when none is); with one,
  // its displays are found or made first. Neither is awaited.
  Q_INVOKABLE void connectOrvale();
  Q_INVOKABLE void addMonitor();
  Q_INVOKABLE void refreshMonitors();

 signals:
  void monitorsChanged();

 private:
  Services services_;
  std::optional<SavedSetup> chosen_;
};

}  // namespace tarn::app
