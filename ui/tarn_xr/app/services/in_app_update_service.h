#pragma once

// The UI host's side of its updater: the feed and the hourly schedule at start-up, checks on
// request (one retry 5 s after a check that cannot start), the update status the screens watch,
// and the update screen that replaces every other one when an update is available.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/services/endpoints.h"
#include "app/services/updater.h"

namespace tarn::common {
class AppRouter;
}

namespace tarn::app {

class OrvaleService;

enum class UpdateStatusType {
  checkingForUpdate,
  updateAvailable,
  updateNotAvailable,
  updateDownloaded,
  beforeQuitForUpdate,
  error,
};

struct UpdateStatus {
  UpdateStatusType type;
  QString message;

  // "UpdateStatus(type: UpdateStatusType.error, message: ...)"
  QString text() const;
  bool operator==(const UpdateStatus&) const = default;
};

QString status_type_name(UpdateStatusType type);

class InAppUpdateService : public QObject {
  Q_OBJECT
  // {type, message}, empty before the first status.
  Q_PROPERTY(QVariantMap status READ statusMap NOTIFY statusChanged)

 public:
  static constexpr int kRetryDelayMs = 5000;
  static constexpr std::chrono::seconds kCheckInterval{3600};

  // Installs a verified package of `version` and restarts into it; fails with why, the running
  // program untouched.
  using Installer =
      std::function<void(const std::filesystem::path& package, const QString& version)>;

  InAppUpdateService(common::AppRouter& router, QString app_version, const Endpoints& endpoints,
                     std::filesystem::path download_folder, http::HttpClient& client,
                     UpdaterDeadlines deadlines = {}, QObject* parent = nullptr);
  // The update screen this service opened goes with it.
  ~InAppUpdateService() override;

  // Sets the feed and the hourly background check.
  void init();
  // The update screen waits while the engine is connected or connecting: replacing the screens
  // would close the engine's view and stop the engine.
  void watch_engine(const OrvaleService& orvale);

  Q_INVOKABLE void checkForUpdates(bool inBackground);

  // What runs after "before-quit-for-update"; without one, this copy cannot update itself and
  // the update screen says so.
  void set_installer(Installer installer) { installer_ = std::move(installer); }
  // The installer could not install the package: the error status, and nothing changed.
  void install_failed(const QString& why);

  const std::optional<UpdateStatus>& status() const { return status_; }
  QVariantMap statusMap() const;
  Updater& updater() { return updater_; }
  // Whether the update screen is open (one per process).
  static bool update_view_open();

 signals:
  void statusChanged();

 private:
  void on_event(const UpdaterEvent& event);
  void set_status(UpdateStatusType type, const QString& message);
  void open_update_view(const AppcastItem& item);
  void open_waiting_view();
  bool engine_busy() const;

  common::AppRouter& router_;
  QString app_version_;
  QUrl feed_;
  Updater updater_;
  std::optional<UpdateStatus> status_;
  QPointer<const OrvaleService> orvale_;
  std::optional<AppcastItem> waiting_item_;
  bool opened_view_ = false;
  Installer installer_;
};

}  // namespace tarn::app
