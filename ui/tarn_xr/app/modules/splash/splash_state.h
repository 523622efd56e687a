#pragma once

// The state of the first screen: the prerequisite checks (accessibility, the virtual display
// driver, Windows test signing on Windows on ARM, the USB rules), the way out once all pass, the
// driver installation and the USB rules installation. The screen's page creates it; the
// services come from its engine, or from `attach` in tests.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <optional>

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class FileService;
class NativeBridgeService;
class Screens;
class UsbRules;

struct SplashServices {
  NativeBridgeService* devices = nullptr;
  FileService* files = nullptr;
  common::Ui* ui = nullptr;
  Screens* screens = nullptr;
  UsbRules* usb_rules = nullptr;
  bool windows_arm = false;
  int install_wait_ms = 2000;
};

class SplashState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // All of accessibility, driver and USB rules have answered.
  Q_PROPERTY(bool checked READ checked NOTIFY changed)
  Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY changed)
  Q_PROPERTY(bool driverInstalled READ driverInstalled NOTIFY changed)
  Q_PROPERTY(bool udevInstalled READ udevInstalled NOTIFY changed)
  Q_PROPERTY(bool testSigningActive READ testSigningActive NOTIFY changed)
  Q_PROPERTY(bool allGranted READ allGranted NOTIFY changed)
  Q_PROPERTY(bool windowsArm READ windowsArm CONSTANT)
  Q_PROPERTY(QString udevCommand READ udevCommand CONSTANT)

 public:
  explicit SplashState(QObject* parent = nullptr);

  // Takes the services and starts the first check; again on every return of the application
  // to the foreground.
  void attach(const SplashServices& services);

  void classBegin() override {}
  void componentComplete() override;

  bool checked() const { return accessibility_ && driver_ && udev_; }
  bool accessibilityGranted() const { return accessibility_.value_or(false); }
  bool driverInstalled() const { return driver_.value_or(false); }
  bool udevInstalled() const { return udev_.value_or(false); }
  bool testSigningActive() const { return test_signing_; }
  bool allGranted() const { return accessibilityGranted() && driverInstalled() && udevInstalled(); }
  bool windowsArm() const { return services_.windows_arm; }
  QString udevCommand() const;

  Q_INVOKABLE void checkPermissions();
  // Checks again and says so at once.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void goToHome();
  Q_INVOKABLE void installDisplayDriver();
  Q_INVOKABLE void requestAccessibilityPermission();
  Q_INVOKABLE void installUsbRules();
  // Puts a text on the clipboard and says so.
  Q_INVOKABLE void copyToClipboard(const QString& text);

 signals:
  void changed();

 private:
  void run_installer();
  void recheck_driver();
  void fail_install(const QString& error);

  SplashServices services_;
  std::optional<bool> accessibility_;
  std::optional<bool> driver_;
  std::optional<bool> udev_;
  bool test_signing_ = true;
  bool left_ = false;
};

}  // namespace tarn::app
