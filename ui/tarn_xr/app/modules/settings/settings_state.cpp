/*
 * Mirrors the stored settings for the settings screen and runs its actions. Storage is the one
 * source of truth: each setter writes to it and then calls `reload`, which reads everything back
 * and emits `changed`. `attach` must come first, as most methods use the services without a check.
 * The reset and the folder button both ask the bridge for the storage folder and go on in its
 * callback.
 */
#include "app/modules/settings/settings_state.h"

#include <QDebug>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include "app/modules/settings/settings_reset.h"
#include "app/services/in_app_update_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

SettingsState::SettingsState(QObject* parent) : QObject(parent) {}

void SettingsState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  attach({common::service_for<StorageService>(engine),
          common::service_for<OrvaleService>(engine),
          common::service_for<NativeBridgeService>(engine),
          common::service_for<common::Ui>(engine),
          common::service_for<common::AppRouter>(engine),
          common::service_for<InAppUpdateService>(engine),
          {}});
}

void SettingsState::attach(SettingsServices services) {
  services_ = std::move(services);
  // A caller may pass its own opener; the desktop's is only the default, so `open_folder` can be
  // called without a check later.
  if (!services_.open_folder) {
    services_.open_folder = [](const QString& folder) {
      return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
  }
  reload();
}

void SettingsState::reload() {
  // Sampled at each reload, together with the stored values.
  glasses_settings_shown_ = services_.orvale && services_.orvale->isOrvaleConnected();
  StorageService& storage = *services_.storage;
  // The order must match the fields of `shown_`. The last value is inverted: the screen asks
  // "don't show" while storage keeps "show".
  shown_ = {storage.use6dof(), storage.usePassthroughMode(), storage.shouldUseRemoteDevice(),
            storage.shouldUseOpenXrDevice(), !storage.showDonationDialog()};
  emit changed();
}

void SettingsState::setUse6dof(bool value) {
  services_.storage->setUse6dof(value);
  reload();
}
void SettingsState::setUsePassthrough(bool value) {
  services_.storage->setUsePassthroughMode(value);
  reload();
}
void SettingsState::setUseRemote(bool value) {
  services_.storage->setShouldUseRemoteDevice(value);
  reload();
}
void SettingsState::setUseOpenXr(bool value) {
  services_.storage->setShouldUseOpenXrDevice(value);
  reload();
}
void SettingsState::setDontShowDonation(bool value) {
  services_.storage->setShowDonationDialog(!value);
  reload();
}

void SettingsState::open(const QString& screen) {
  QPointer self(this);
  // The pushed screen may change the same settings, so the values are read again when it returns.
  services_.router->push(screen, {}, [self](const QVariant&) {
    if (self) self->reload();
  });
}

void SettingsState::checkForUpdates() {
  // The update service is optional; without it the request does nothing.
  if (services_.updates) services_.updates->checkForUpdates(false);
}

void SettingsState::showResetDialog() {
  QPointer self(this);
  common::KDialogOptions options;
  options.cancel_text = locale::text("actionCancel");
  options.confirm_text = locale::text("actionReset");
  // A third button beside cancel and confirm: it opens the folder for the user to manage by hand
  // and deletes nothing.
  options.buttons.push_back(
      {locale::text("actionManage"), [self](common::DialogController& dialog) {
         dialog.close();
         if (self) self->open_orvale_storage_directory();
       }});
  services_.ui->k_dialog(
      locale::text("settingsResetOrvaleConfirm"), locale::text("settingsResetOrvale"),
      [self](common::DialogController& dialog) {
        // The dialog closes first, and does so even if this state is gone; the reset itself needs
        // `self`.
        dialog.close();
        if (self) self->reset_orvale_settings();
      },
      options);
}

void SettingsState::reset_orvale_settings() {
  QPointer self(this);
  services_.devices->baseStorageDirectory([self](native::BridgeResult<std::string> folder) {
    if (!folder) {
      log::error(QStringLiteral("Reset: no storage folder: ") +
                 QString::fromStdString(folder.error().text()));
      return;
    }
    // Needs only the folder, so a confirmed reset is carried out even when the screen has been
    // left meanwhile. Only the signal needs `self`.
    const auto deleted = reset_engine_settings(*folder);
    // Also sent with 0 when no file matched; without a storage folder it is not sent at all.
    if (self) emit self->resetDone(static_cast<int>(deleted.size()));
  });
}

void SettingsState::open_orvale_storage_directory() {
  QPointer self(this);
  services_.devices->baseStorageDirectory([self](native::BridgeResult<std::string> folder) {
    if (!self) return;
    // Stays empty on success. Otherwise it holds the path that would not open or the bridge's
    // error text, and either one goes into the same message.
    QString problem;
    if (folder) {
      const QString path = QString::fromStdString(*folder);
      qDebug().noquote() << QStringLiteral("Storage Directory: ") + path;
      if (!self->services_.open_folder(path)) problem = path;
    } else {
      problem = QString::fromStdString(folder.error().text());
    }
    if (!problem.isEmpty())
      self->services_.ui->presentError(locale::text("settingsOpenStorageError", {problem}));
  });
}

}  // namespace tarn::app
