/*
 * Turns the updater's events into one current status for the screens, and opens the update screen
 * when an update is found. init gives the updater its feed and schedule; from then on its events
 * arrive in on_event, which sets the status and, at the last stage, calls the installer. An update
 * found while the engine is busy is held in waiting_item_ until the engine's state signals show it
 * idle. A flag shared by the whole process keeps a second update screen from opening, and it is
 * cleared once the router's stack no longer holds that screen.
 */
#include "app/services/in_app_update_service.h"

#include <QTimer>

#include "app/services/orvale_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Used both to open the screen and to look for it in the router's stack; with two different names
// the open flag would be cleared while the screen is still shown.
const QString kUpdateView = QStringLiteral("UpdateView");
bool g_update_view_open = false;

// For the log. A QVariantMap is sorted by key, so b = 2 and a = 1 give "{a: 1, b: 2}". A value
// that has no string form shows as empty.
QString map_text(const QVariantMap& map) {
  QStringList entries;
  for (auto it = map.begin(); it != map.end(); ++it)
    entries.append(it.key() + QStringLiteral(": ") + it.value().toString());
  return u'{' + entries.join(QStringLiteral(", ")) + u'}';
}

QString item_text(const std::optional<AppcastItem>& item) {
  return item ? map_text(item->to_map()) : QStringLiteral("null");
}

QString items_text(const std::vector<AppcastItem>& items) {
  QStringList texts;
  for (const AppcastItem& item : items)
    texts.append(map_text(item.to_map()));
  return u'[' + texts.join(QStringLiteral(", ")) + u']';
}

}  // namespace

// The names go to the screens as "type" in statusMap, not just into the log.
QString status_type_name(UpdateStatusType type) {
  switch (type) {
    case UpdateStatusType::checkingForUpdate:
      return QStringLiteral("checkingForUpdate");
    case UpdateStatusType::updateAvailable:
      return QStringLiteral("updateAvailable");
    case UpdateStatusType::updateNotAvailable:
      return QStringLiteral("updateNotAvailable");
    case UpdateStatusType::updateDownloaded:
      return QStringLiteral("updateDownloaded");
    case UpdateStatusType::beforeQuitForUpdate:
      return QStringLiteral("beforeQuitForUpdate");
    case UpdateStatusType::error:
      return QStringLiteral("error");
  }
  // Reached only by a value that is none of the enumerators.
  return {};
}

QString UpdateStatus::text() const {
  return QStringLiteral("UpdateStatus(type: UpdateStatusType.") + status_type_name(type) +
         QStringLiteral(", message: ") + message + u')';
}

// app_version_ is copied from the parameter before updater_ moves it away. That depends on the
// order in which the members are declared, so app_version_ has to stay ahead of updater_ in the
// class.
InAppUpdateService::InAppUpdateService(common::AppRouter& router, QString app_version,
                                       const Endpoints& endpoints,
                                       std::filesystem::path download_folder,
                                       http::HttpClient& client, UpdaterDeadlines deadlines,
                                       QObject* parent)
    : QObject(parent),
      router_(router),
      app_version_(app_version),
      feed_(endpoints.feed_url()),
      updater_(std::move(app_version), endpoints.update_public_key.toLatin1(),
               std::move(download_folder), client, deadlines) {
  connect(&updater_, &Updater::event, this, &InAppUpdateService::on_event);
  // Runs on any change of the stack, so the flag is cleared however the screen was left, and a
  // later update can open it again.
  connect(&router_, &common::AppRouter::stackChanged, this, [this] {
    if (g_update_view_open && !router_.screens().contains(kUpdateView)) g_update_view_open = false;
  });
}

InAppUpdateService::~InAppUpdateService() {
  // A service that has not opened the screen leaves the flag alone, as it may stand for a screen
  // opened by another one.
  if (opened_view_) g_update_view_open = false;
}

bool InAppUpdateService::update_view_open() {
  return g_update_view_open;
}

void InAppUpdateService::init() {
  // A relative address such as "updates/feed.xml" is valid for QUrl but has no scheme, hence the
  // second test. After a bad address neither the feed nor the schedule is set.
  if (!feed_.isValid() || feed_.scheme().isEmpty()) {
    log::error(QStringLiteral("Error In Checking Update the feed address is not valid: ") +
               feed_.toString());
    return;
  }
  updater_.set_feed_url(feed_);
  updater_.set_scheduled_check_interval(kCheckInterval);
}

// Both signals are needed: a connection attempt that fails changes only the connecting state,
// while the end of a session changes the connected one. Whichever comes, open_waiting_view tests
// both states again.
void InAppUpdateService::watch_engine(const OrvaleService& orvale) {
  orvale_ = &orvale;
  connect(&orvale, &OrvaleService::isOrvaleConnectedChanged, this,
          &InAppUpdateService::open_waiting_view);
  connect(&orvale, &OrvaleService::isOrvaleConnectingChanged, this,
          &InAppUpdateService::open_waiting_view);
}

// orvale_ is a QPointer, so an engine service that was never set or has been destroyed counts as
// idle.
bool InAppUpdateService::engine_busy() const {
  return orvale_ && (orvale_->isOrvaleConnected() || orvale_->isOrvaleConnecting());
}

void InAppUpdateService::checkForUpdates(bool inBackground) {
  log::debug(QStringLiteral("Checking for update in background: ") +
             (inBackground ? QStringLiteral("true") : QStringLiteral("false")));
  auto started = updater_.check_for_updates(inBackground);
  if (started) {
    log::debug(QStringLiteral("Check for update done"));
    return;
  }
  log::error(QStringLiteral("Error In Checking Update ") + started.error());
  // The first failure is just logged; the status turns to error if the retry fails too, and no
  // third attempt follows. With this service as the timer's context, the retry is dropped when the
  // service is destroyed.
  QTimer::singleShot(kRetryDelayMs, this, [this, inBackground] {
    log::debug(QStringLiteral("Checking for update again"));
    auto again = updater_.check_for_updates(inBackground);
    if (!again) {
      log::error(QStringLiteral("Error In Checking Update ") + again.error());
      // The status of the check that held this one up has been shown by now.
      set_status(UpdateStatusType::error, locale::text("commonUpdateCheckError", {again.error()}));
    }
  });
}

QVariantMap InAppUpdateService::statusMap() const {
  if (!status_) return {};
  return {{"type", status_type_name(status_->type)}, {"message", status_->message}};
}

// The status is stored before the signal, so a screen that reads it in its handler gets the new
// one. The signal is sent even when the status is the same as before.
void InAppUpdateService::set_status(UpdateStatusType type, const QString& message) {
  UpdateStatus status{type, message};
  log::debug(QStringLiteral("UpdateStatus: ") + status.text());
  status_ = std::move(status);
  emit statusChanged();
}

void InAppUpdateService::on_event(const UpdaterEvent& event) {
  using Type = UpdateStatusType;
  const QString& type = event.type;
  if (type == u"checking-for-update") {
    log::debug(QStringLiteral("InAppUpdate: onUpdaterCheckingForUpdate ") +
               items_text(event.appcast));
    set_status(Type::checkingForUpdate, locale::text("commonCheckingForUpdate"));
  } else if (type == u"update-available") {
    log::debug(QStringLiteral("InAppUpdate: onUpdaterUpdateAvailable ") +
               item_text(event.appcast_item));
    // The screen is asked for before the status changes. If it has to wait for the engine, the
    // status says an update is available all the same.
    if (event.appcast_item) open_update_view(*event.appcast_item);
    set_status(Type::updateAvailable, locale::text("commonUpdateAvailable"));
  } else if (type == u"update-not-available") {
    log::debug(QStringLiteral("InAppUpdate: onUpdaterUpdateNotAvailable ") +
               event.error.value_or(QString()));
    set_status(Type::updateNotAvailable, locale::text("commonUpdateNotAvailable"));
  } else if (type == u"update-downloaded") {
    log::debug(QStringLiteral("InAppUpdate: onUpdaterUpdateDownloaded ") +
               item_text(event.appcast_item));
    set_status(Type::updateDownloaded, locale::text("commonDownloadingUpdate"));
  } else if (type == u"before-quit-for-update") {
    log::debug(QStringLiteral("InAppUpdate: onUpdaterBeforeQuitForUpdate ") +
               item_text(event.appcast_item));
    set_status(Type::beforeQuitForUpdate, locale::text("commonUpdateDownloadedRestart"));
    const auto& package = updater_.downloaded_package();
    // Without an installer or a package the type stays beforeQuitForUpdate and just the message is
    // replaced, so the screens see two changes in a row.
    if (!installer_ || !package) {
      log::info(
          QStringLiteral("This copy does not run from an installed folder and cannot "
                         "update itself"));
      set_status(Type::beforeQuitForUpdate, locale::text("commonUpdateCannotInstall"));
      return;
    }
    installer_(*package, updater_.downloaded_version());
  } else if (type == u"error") {
    const QString error = event.error.value_or(QString());
    log::debug(QStringLiteral("InAppUpdate: onUpdaterError ") + error);
    // An error whose text says the program is up to date is a normal end of a check: "You are up
    // to date" gives updateNotAvailable, "Connection refused" gives error.
    if (error.contains(QStringLiteral("up to date"))) {
      set_status(Type::updateNotAvailable, locale::text("commonUpdateNotAvailable"));
    } else {
      set_status(Type::error, locale::text("commonUpdateCheckError", {error}));
    }
  }
}

void InAppUpdateService::install_failed(const QString& why) {
  log::error(QStringLiteral("The update cannot be installed: ") + why);
  set_status(UpdateStatusType::error, locale::text("commonUpdateCheckError", {why}));
}

// Without a router context the item is dropped, not held, so a later event has to bring the update
// again. A busy engine holds it instead, and a newer item takes the place of the one already
// waiting.
void InAppUpdateService::open_update_view(const AppcastItem& item) {
  if (!router_.has_context()) return;
  if (g_update_view_open) {
    log::debug(QStringLiteral("Update view is already open"));
    return;
  }
  if (engine_busy()) {
    log::debug(QStringLiteral("Update view waits until the engine is idle"));
    waiting_item_ = item;
    return;
  }
  g_update_view_open = true;
  opened_view_ = true;
  waiting_item_.reset();
  const QVariantMap map = item.to_map();
  router_.go(kUpdateView,
             {{"displayVersionString", map.value("displayVersionString")},
              {"itemDescription", map.value("itemDescription")}},
             true);
}

void InAppUpdateService::open_waiting_view() {
  if (!waiting_item_ || engine_busy()) return;
  // The item is moved out before the call because open_update_view resets waiting_item_ while it
  // still reads its argument; a reference to the member would point at a destroyed value.
  open_update_view(*std::exchange(waiting_item_, std::nullopt));
}

}  // namespace tarn::app
