/*
 * Fetches the driver's release list over HTTP and installs or removes the driver's folder on a
 * worker thread. A list request runs from get_vrto3d_releases through get_release_payload to
 * ask_feed, whose answer is decoded and handed back through the callbacks. The stored tag and the
 * stored answer belong together: the tag goes out with the request, and a 304 is answered from the
 * stored text. Disk steps share one worker slot, so they run one after another, and their results
 * are queued back to this object's thread.
 */
#include "app/modules/game_mode/vrto3d_driver_manager.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

#include "app/services/storage_service.h"
#include "archive_utils/folder_install.h"
#include "tarn_common/log.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// The driver's folder in SteamVR's drivers folder, and the archive's top folder.
constexpr std::string_view kDriverFolder = "vrto3d";

}  // namespace

Vrto3dDriverManager::Vrto3dDriverManager(StorageService& storage, http::HttpClient& client,
                                         QUrl feed, common::Ui& ui, QObject* parent)
    : QObject(parent), storage_(storage), client_(client), feed_(std::move(feed)), ui_(ui) {}

void Vrto3dDriverManager::get_vrto3d_releases(bool with_progress_indicator,
                                              Done<Vrto3dReleases> done) {
  common::DialogPtr indicator;
  if (with_progress_indicator) {
    if (auto shown = ui_.show_progress_indicator()) indicator = *shown;
  }
  // The indicator is captured by value, which keeps the dialog reachable until the answer arrives.
  // It is closed before `done` runs, on failure as on success, so whatever `done` shows doesn't
  // appear beneath it.
  get_release_payload([indicator, done](std::expected<std::vector<QJsonObject>, QString> feed) {
    if (indicator) indicator->close();
    if (!feed) return done(std::unexpected(feed.error()));
    done(Vrto3dReleases::from_feed(*feed));
  });
}

void Vrto3dDriverManager::get_release_payload(Done<std::vector<QJsonObject>> done) {
  ask_feed(true, std::move(done));
}

void Vrto3dDriverManager::ask_feed(bool may_retry, Done<std::vector<QJsonObject>> done) {
  // Works on a copy of the address, so a repeated request doesn't pile up "per_page" items in
  // `feed_`; query items the address already has are kept.
  QUrl url = feed_;
  QUrlQuery query(url);
  query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("5"));
  url.setQuery(query);
  http::Headers headers;
  if (const auto tag = storage_.githubEtag()) headers.emplace_back("If-None-Match", tag->toUtf8());
  // The answer may come after this object is gone. The guarded pointer turns null then, and the
  // callback returns before it touches `storage_`.
  QPointer<Vrto3dDriverManager> self(this);
  client_.get(url, headers, [self, may_retry, done](auto answer) {
    if (!self) return;
    if (!answer) return done(std::unexpected(answer.error()));
    StorageService& storage = self->storage_;
    std::optional<QString> text;
    switch (answer->status) {
      case 403:
        // A refused request falls back on the last stored answer; only when nothing is stored does
        // the caller get the rate limit error, with the status in its text.
        text = storage.githubReleases();
        if (!text) {
          return done(std::unexpected(
              locale::text("gameModeRateLimitExceeded", {QString::number(answer->status)})));
        }
        break;
      case 304:
        log::info(QStringLiteral("No new release, using saved releases"));
        text = storage.githubReleases();
        // A 304 carries no body, so without stored text there is nothing to show. Dropping the tag
        // makes the second request unconditional, and passing false limits this to one extra
        // request.
        if (!text && may_retry) {
          storage.setGithubReleases(std::nullopt);
          storage.setGithubEtag(std::nullopt);
          log::info(QStringLiteral("Deleted saved releases, reloading"));
          return self->ask_feed(false, done);
        }
        break;
      case 200:
        // The tag is kept for the next request's If-None-Match, and the body below is what a later
        // 304 will be answered from.
        if (const auto tag = answer->header("etag")) storage.setGithubEtag(QString::fromUtf8(*tag));
        text = QString::fromUtf8(answer->body);
        storage.setGithubReleases(text);
        break;
      default:
        break;
    }
    done(decode_release_feed(text));
  });
}

void Vrto3dDriverManager::install_driver_archive(const std::filesystem::path& archive,
                                                 const std::filesystem::path& drivers_folder,
                                                 Done<void> done) {
  // The step runs after this method has returned, so the paths are captured as copies; references
  // could dangle by then.
  on_disk_thread(
      [archive, drivers_folder] {
        return archive_utils::install_archive_folder(archive, drivers_folder, kDriverFolder,
                                                     kDriverFolder);
      },
      std::move(done));
}

void Vrto3dDriverManager::uninstall_driver(const std::filesystem::path& driver_folder,
                                           Done<void> done) {
  on_disk_thread([driver_folder] { return archive_utils::remove_folder_tree(driver_folder); },
                 std::move(done));
}

void Vrto3dDriverManager::on_disk_thread(std::function<std::expected<void, std::string>()> step,
                                         Done<void> done) {
  // A step never stops half way: the one before is waited for, however long it takes.
  disk_.reset();
  disk_.emplace(
      "vrto3d-disk",
      [this, step = std::move(step), done = std::move(done)](std::stop_token) {
        auto result = step();
        // `done` must not run on the disk thread, since callers may touch objects of this object's
        // thread. The queued call hands over a copy of the result and runs once that thread's
        // event loop gets to it.
        QMetaObject::invokeMethod(
            this,
            [done, result] {
              if (result) return done({});
              done(std::unexpected(QString::fromStdString(result.error())));
            },
            Qt::QueuedConnection);
      },
      concurrency::WorkerOptions{.stop_time = std::chrono::minutes(10)});
}

}  // namespace tarn::app
