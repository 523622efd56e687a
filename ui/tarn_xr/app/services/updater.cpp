/*
 * Runs the update in two steps, each started by check_for_updates() and finished in a callback:
 * the feed request ends in on_feed(), the package download in on_download(). known_item_ links
 * them, as the feed step sets it and a foreground check then downloads it. checking_ and
 * downloading_ keep a second run from starting. Once a step has started, its outcome is reported
 * through event.
 */
#include "app/services/updater.h"

#include <system_error>

#include "app/services/package_signature.h"

namespace tarn::app {

namespace {

// The package's file name holds only the version's safe characters.
QString package_name(const QString& version) {
  QString safe;
  // Path separators are dropped, so version "../0.3" gives "tarnxr-update-..0.3.package", a plain
  // name inside the folder.
  for (QChar c : version) {
    if (c.isLetterOrNumber() || c == u'.' || c == u'+' || c == u'-') safe.append(c);
  }
  return QStringLiteral("tarnxr-update-") + (safe.isEmpty() ? QStringLiteral("new") : safe) +
         QStringLiteral(".package");
}

// A package the server announces with another length than the feed is named by the two lengths.
QString download_error(const QString& error, qint64 server_length, qint64 feed_length) {
  // With 1234 bytes in the feed, a server length of 1300 or 1000 gets its own text; 1234, or 0 and
  // less, passes the download's error through.
  if (server_length > feed_length)
    return QStringLiteral("the package is larger than the %1 bytes announced").arg(feed_length);
  if (server_length > 0 && server_length < feed_length) {
    return QStringLiteral("the package has %1 bytes, the feed announced %2")
        .arg(server_length)
        .arg(feed_length);
  }
  return error;
}

}  // namespace

Updater::Updater(QString current_version, QByteArray public_key_pem, std::filesystem::path folder,
                 http::HttpClient& client, UpdaterDeadlines deadlines, QObject* parent)
    : QObject(parent),
      current_version_(std::move(current_version)),
      public_key_(std::move(public_key_pem)),
      folder_(std::move(folder)),
      client_(client),
      deadlines_(deadlines) {
  // A refusal is dropped here: the next timeout simply tries again.
  connect(&schedule_, &QTimer::timeout, this, [this] { (void)check_for_updates(true); });
}

Updater::~Updater() {
  if (!download_) return;
  download_->cancel();
  // A package cut short is never resumed: the part goes with its resume record.
  if (downloading_) download_->discard_part();
}

void Updater::set_scheduled_check_interval(std::chrono::seconds interval) {
  schedule_.start(interval);
}

std::expected<void, QString> Updater::check_for_updates(bool in_background) {
  if (!feed_.isValid()) return std::unexpected(QStringLiteral("no update feed is set"));
  if (checking_ || downloading_)
    return std::unexpected(QStringLiteral("an update check is already running"));
  // A background check always reads the feed again and never downloads. known_item_ survives a
  // failed download, so the next foreground check tries the same item once more.
  if (!in_background && known_item_) {
    start_download(*known_item_);
  } else {
    start_feed_request();
  }
  return {};
}

void Updater::start_feed_request() {
  emit event({.type = QStringLiteral("checking-for-update")});
  checking_ = true;
  client_.get(
      feed_, {}, [this](auto answer) { on_feed(std::move(answer)); }, deadlines_.feed);
}

void Updater::on_feed(std::expected<http::HttpResponse, QString> answer) {
  // Cleared ahead of every exit, so a handler of the resulting event can start the next check.
  checking_ = false;
  if (!answer) return fail(answer.error());
  if (answer->status < 200 || answer->status > 299)
    return fail(QStringLiteral("the update feed answered %1").arg(answer->status));
  if (answer->body.size() > kLargestFeed)
    return fail(QStringLiteral("the update feed is larger than %1 bytes").arg(kLargestFeed));
  auto items = parse_appcast(answer->body, feed_);
  if (!items) return fail(items.error());
  std::optional<AppcastItem> newest = newest_update(*items, current_version_);
  if (!newest) {
    return fail(
        QStringLiteral("You're up to date: %1 is the newest version").arg(current_version_));
  }
  // Copied before newest is moved into the event below.
  known_item_ = newest;
  emit event({.type = QStringLiteral("update-available"),
              .appcast = std::move(*items),
              .appcast_item = std::move(newest)});
}

void Updater::start_download(const AppcastItem& item) {
  emit event({.type = QStringLiteral("checking-for-update"), .appcast_item = item});
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  // Marks the updater busy and keeps the item for on_download(), which needs its length, signature
  // and version.
  downloading_ = item;
  // The last download may still be on the stack: its end's event can start this one.
  if (download_) download_.release()->deleteLater();
  download_ = std::make_unique<http::FileDownload>(
      client_,
      http::DownloadRequest{.url = item.package_url,
                            .target = folder_ / "tarnxr-update",
                            .expected_size = item.length,
                            .deadline = deadlines_.download},
      http::DownloadCallbacks{.finished = [this](auto done) { on_download(std::move(done)); }});
  download_->start();
}

void Updater::on_download(std::expected<std::filesystem::path, QString> done) {
  // Takes the item out and ends the busy state before any event, so a handler may start another
  // download from inside this call.
  const AppcastItem item = *std::exchange(downloading_, std::nullopt);
  if (!done) {
    download_->discard_part();
    return fail(download_error(done.error(), download_->announced_size(), item.length));
  }
  // The signature is checked under the working name; only a file that passes is renamed to its
  // versioned name and becomes downloaded_package().
  if (auto verified = verify_package_signature(public_key_, *done, item.signature); !verified)
    return fail_download(verified.error(), *done);
  const std::filesystem::path package = folder_ / package_name(item.version).toStdString();
  std::error_code renamed;
  std::filesystem::rename(*done, package, renamed);
  if (renamed)
    return fail_download(
        QStringLiteral("the update cannot be stored: ") + QString::fromStdString(renamed.message()),
        *done);
  downloaded_ = package;
  downloaded_version_ = item.version;
  // downloaded_ and downloaded_version_ are set by now, so handlers of both events can read them.
  emit event({.type = QStringLiteral("update-downloaded"), .appcast_item = item});
  emit event({.type = QStringLiteral("before-quit-for-update"), .appcast_item = item});
}

void Updater::fail(const QString& error) {
  emit event({.type = QStringLiteral("error"), .error = error});
}

void Updater::fail_download(const QString& error, const std::filesystem::path& file) {
  // A failed removal is ignored, so the error that led here is the one reported.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  fail(error);
}

}  // namespace tarn::app
