/*
 * Runs the prerequisite checks of the first screen as a chain of callbacks, where an answer is
 * stored in a member the properties read before the next question is asked. When all required
 * answers are positive the page is left; otherwise `changed` tells the page to read the properties
 * again. Installing the driver ends in a check of its own, which updates the properties but does
 * not leave the page. The callbacks hold a QPointer to the state, because the page may be gone
 * before a service answers.
 */
#include "app/modules/splash/splash_state.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include "app/data/capabilities.h"
#include "app/data/screens.h"
#include "app/services/file_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/usb_rules.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

SplashState::SplashState(QObject* parent) : QObject(parent) {}

void SplashState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  SplashServices services;
  services.devices = common::service_for<NativeBridgeService>(engine);
  services.files = common::service_for<FileService>(engine);
  services.ui = common::service_for<common::Ui>(engine);
  services.screens = common::service_for<Screens>(engine);
  services.usb_rules = common::service_for<UsbRules>(engine);
  services.windows_arm = Capabilities::isWindowsArm();
  // After the page is in place: a check that answers at once may already leave it.
  QMetaObject::invokeMethod(
      this, [this, services] { attach(services); }, Qt::QueuedConnection);
}

void SplashState::attach(const SplashServices& services) {
  services_ = services;
  // With `this` as context Qt drops the connection when the state is destroyed, so the lambda may
  // use `this` without a guard.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) checkPermissions();
          });
  // The signal reports only changes, so an application that is already active needs this first
  // call.
  checkPermissions();
}

QString SplashState::udevCommand() const {
  return services_.usb_rules ? services_.usb_rules->manual_command() : QString();
}

void SplashState::checkPermissions() {
  if (!services_.devices) return;
  QPointer self(this);
  services_.devices->hasAccessibilityPermission([self](auto granted) {
    if (!self) return;
    // A failed query is stored as false. That still counts as an answer, since `checked` tests
    // whether the optional holds a value, not what the value is.
    self->accessibility_ = granted.value_or(false);
    self->services_.devices->checkDriverInstalled([self](auto installed) {
      if (!self) return;
      self->driver_ = installed.value_or(false);
      auto finish = [self] {
        if (!self) return;
        // Without a rules service there is nothing to install, so this check passes.
        self->udev_ = self->services_.usb_rules ? self->services_.usb_rules->installed() : true;
        // Test signing takes no part in `allGranted`: with accessibility, driver and USB rules
        // true the page is left even if `test_signing_` is false.
        if (self->allGranted()) return self->goToHome();
        emit self->changed();
      };
      // Elsewhere than on Windows on ARM the question is skipped and `test_signing_` keeps its
      // initial true.
      if (!self->services_.windows_arm) return finish();
      self->services_.devices->isTestSigningActive([self, finish](bool active) {
        if (!self) return;
        self->test_signing_ = active;
        finish();
      });
    });
  });
}

void SplashState::refresh() {
  checkPermissions();
  services_.ui->presentSuccess(locale::text("splashPermissionsRefreshed"));
}

void SplashState::goToHome() {
  // Checks can overlap, for example the first one and one started by the return to the foreground,
  // and each may end here. The flag lets only the first leave the page.
  if (left_ || !services_.screens) return;
  left_ = true;
  services_.screens->leaveSplash();
}

void SplashState::installDisplayDriver() {
  if (!services_.windows_arm) return run_installer();
  QPointer self(this);
  // Asked again rather than taken from the last check, since the setting may have changed
  // meanwhile. When it is inactive the installer runs only after the user confirms the dialog.
  services_.devices->isTestSigningActive([self](bool active) {
    if (!self) return;
    self->test_signing_ = active;
    emit self->changed();
    if (active) return self->run_installer();
    common::KDialogOptions options;
    options.confirm_text = locale::text("splashProceedAnyway");
    options.cancel_text = locale::text("actionCancel");
    self->services_.ui->k_dialog(
        locale::text("splashDriverSignatureContent"), locale::text("splashDriverSignatureTitle"),
        [self](common::DialogController& dialog) {
          dialog.close();
          if (self) self->run_installer();
        },
        options);
  });
}

void SplashState::run_installer() {
  const QString folder = services_.files->virtualDisplayDriverFolder();
  // The batch file is looked for before administrator rights are requested, so a missing one gives
  // a clear message. What is passed on below is the folder, not the file.
  if (!QFileInfo(folder + QStringLiteral("/installer.bat")).isFile()) {
    return fail_install(locale::text("splashInstallerNotFound"));
  }
  QPointer self(this);
  services_.devices->runCommandAsAdmin(folder.toStdString(), [self](auto ran) {
    if (!self) return;
    if (!ran) return self->fail_install(ran.error());
    // A command that ran does not yet mean an installed driver, so the driver is queried after a
    // delay, 2000 ms by default. The timer is bound to the state and dies with it.
    QTimer::singleShot(self->services_.install_wait_ms, self, [self] {
      if (self) self->recheck_driver();
    });
  });
}

void SplashState::recheck_driver() {
  QPointer self(this);
  services_.devices->checkDriverInstalled([self](auto installed) {
    if (!self) return;
    // Unlike in `checkPermissions`, a failed query is shown to the user here and `driver_` keeps
    // its earlier value.
    if (!installed) {
      return self->fail_install(QString::fromStdString(installed.error().text()));
    }
    self->driver_ = *installed;
    if (!self->services_.windows_arm) return emit self->changed();
    self->services_.devices->isTestSigningActive([self](bool active) {
      if (!self) return;
      self->test_signing_ = active;
      emit self->changed();
    });
  });
}

void SplashState::fail_install(const QString& error) {
  services_.ui->presentError(locale::text("splashInstallDriversError", {error}));
}

void SplashState::requestAccessibilityPermission() {
  QPointer self(this);
  services_.devices->requestAccessibilityPermission([self](auto granted) {
    if (!self) return;
    // A refusal and a failed request both become false and lead to the same message.
    self->accessibility_ = granted.value_or(false);
    emit self->changed();
    if (!self->accessibilityGranted()) {
      self->services_.ui->presentError(locale::text("splashPermissionVerifyFailed"));
    }
  });
}

void SplashState::installUsbRules() {
  if (!services_.usb_rules) return;
  QPointer self(this);
  services_.usb_rules->install([self](UsbRules::Outcome outcome) {
    if (!self) return;
    if (outcome == UsbRules::Outcome::installed) {
      return self->services_.ui->presentSuccess(locale::text("splashUdevUpdated"));
    }
    common::KDialogOptions options;
    options.confirm_text = locale::text("splashCopyCommand");
    options.cancel_text = locale::text("actionClose");
    // The command is kept for the button, so the text copied is the very one the dialog showed.
    const QString command = self->udevCommand();
    self->services_.ui->k_dialog(
        locale::text("splashInstallUdevContent", {command}), locale::text("splashInstallUdevTitle"),
        [self, command](common::DialogController& dialog) {
          dialog.close();
          if (self) self->copyToClipboard(command);
        },
        options);
  });
}

void SplashState::copyToClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  services_.ui->presentSuccess(locale::text("splashCopiedToClipboard"));
}

}  // namespace tarn::app
