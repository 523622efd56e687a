#pragma once

// The state of the settings page: the switches of the advanced options (each a preference, read
// again whenever the page is shown), the tiles' ways on, and the reset of the engine's stored
// settings through its dialog.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <functional>

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class InAppUpdateService;
class NativeBridgeService;
class OrvaleService;
class StorageService;

struct SettingsServices {
  StorageService* storage = nullptr;
  OrvaleService* orvale = nullptr;
  NativeBridgeService* devices = nullptr;
  common::Ui* ui = nullptr;
  common::AppRouter* router = nullptr;
  InAppUpdateService* updates = nullptr;  // none: Check Update does nothing
  // Opens a folder in the file browser; the system's when empty.
  std::function<bool(const QString&)> open_folder;
};

class SettingsState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool glassesSettingsShown READ glassesSettingsShown NOTIFY changed)
  Q_PROPERTY(bool use6dof READ use6dof WRITE setUse6dof NOTIFY changed)
  Q_PROPERTY(bool usePassthrough READ usePassthrough WRITE setUsePassthrough NOTIFY changed)
  Q_PROPERTY(bool useRemote READ useRemote WRITE setUseRemote NOTIFY changed)
  Q_PROPERTY(bool useOpenXr READ useOpenXr WRITE setUseOpenXr NOTIFY changed)
  Q_PROPERTY(bool dontShowDonation READ dontShowDonation WRITE setDontShowDonation NOTIFY changed)

 public:
  explicit SettingsState(QObject* parent = nullptr);

  void attach(SettingsServices services);

  void classBegin() override {}
  void componentComplete() override;

  // Whether the engine was connected when the page was last built.
  bool glassesSettingsShown() const { return glasses_settings_shown_; }
  // What the switches show: the preferences as read at the last build.
  bool use6dof() const { return shown_.use6dof; }
  void setUse6dof(bool value);
  bool usePassthrough() const { return shown_.passthrough; }
  void setUsePassthrough(bool value);
  bool useRemote() const { return shown_.remote; }
  void setUseRemote(bool value);
  bool useOpenXr() const { return shown_.openxr; }
  void setUseOpenXr(bool value);
  bool dontShowDonation() const { return shown_.no_donation; }
  void setDontShowDonation(bool value);

  // Builds the page again from the preferences and the engine's connection.
  Q_INVOKABLE void reload();
  // Pushes `screen`; the page is built again once it is closed.
  Q_INVOKABLE void open(const QString& screen);
  Q_INVOKABLE void checkForUpdates();
  // The dialog: Cancel, Reset (the engine's settings files go), Manage (their folder opens).
  Q_INVOKABLE void showResetDialog();

  void reset_orvale_settings();
  void open_orvale_storage_directory();

 signals:
  void changed();
  // The reset has finished (for tests): the files it deleted.
  void resetDone(int deleted);

 private:
  struct Switches {
    bool use6dof = true;
    bool passthrough = false;
    bool remote = false;
    bool openxr = false;
    bool no_donation = false;
  };

  SettingsServices services_;
  bool glasses_settings_shown_ = false;
  Switches shown_;
};

}  // namespace tarn::app
