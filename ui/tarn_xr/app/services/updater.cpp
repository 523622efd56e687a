#include "app/services/updater.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <system_error>

#include "app/services/package_signature.h"

namespace tarn::app {

namespace {

constexpr int kTransferTimeoutMs = 60'000;

QNetworkRequest request_for(const QUrl& url) {
  QNetworkRequest request(url);
  request.setTransferTimeout(kTransferTimeoutMs);
  return request;
}

// The package's file name holds only the version's safe characters.
QString package_name(const QString& version) {
  QString safe;
  for (QChar c : version) {
    if (c.isLetterOrNumber() || c == u'.' || c == u'+' || c == u'-') safe.append(c);
  }
  return QStringLiteral("tarnxr-update-") + (safe.isEmpty() ? QStringLiteral("new") : safe) +
         QStringLiteral(".package");
}

}  // namespace

Updater::Updater(QString current_version, QByteArray public_key_pem, std::filesystem::path folder,
                 QObject* parent)
    : QObject(parent),
      current_version_(std::move(current_version)),
      public_key_(std::move(public_key_pem)),
      folder_(std::move(folder)) {
  connect(&schedule_, &QTimer::timeout, this, [this] { (void)check_for_updates(true); });
}

Updater::~Updater() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
  }
  if (partial_.isOpen()) partial_.remove();
}

void Updater::set_scheduled_check_interval(std::chrono::seconds interval) {
  schedule_.start(interval);
}

std::expected<void, QString> Updater::check_for_updates(bool in_background) {
  if (!feed_.isValid()) return std::unexpected(QStringLiteral("no update feed is set"));
  if (reply_) return std::unexpected(QStringLiteral("an update check is already running"));
  if (!in_background && known_item_) {
    start_download(*known_item_);
  } else {
    start_feed_request();
  }
  return {};
}

void Updater::start_feed_request() {
  emit event({.type = QStringLiteral("checking-for-update")});
  feed_too_large_ = false;
  reply_ = network_.get(request_for(feed_));
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
    if (received <= kLargestFeed || !reply_) return;
    feed_too_large_ = true;
    reply_->abort();
  });
  connect(reply_, &QNetworkReply::finished, this, &Updater::on_feed_finished);
}

void Updater::on_feed_finished() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  if (feed_too_large_)
    return fail(QStringLiteral("the update feed is larger than %1 bytes").arg(kLargestFeed));
  if (reply->error() != QNetworkReply::NoError) return fail(reply->errorString());
  auto items = parse_appcast(reply->readAll(), feed_);
  if (!items) return fail(items.error());
  std::optional<AppcastItem> newest = newest_update(*items, current_version_);
  if (!newest) {
    return fail(
        QStringLiteral("You're up to date: %1 is the newest version").arg(current_version_));
  }
  known_item_ = newest;
  emit event({.type = QStringLiteral("update-available"),
              .appcast = std::move(*items),
              .appcast_item = std::move(newest)});
}

void Updater::start_download(const AppcastItem& item) {
  emit event({.type = QStringLiteral("checking-for-update"), .appcast_item = item});
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  partial_.setFileName(QString::fromStdString((folder_ / "tarnxr-update.part").string()));
  if (!partial_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return fail(QStringLiteral("the update cannot be stored: ") + partial_.errorString());
  }
  downloading_ = item;
  received_ = 0;
  reply_ = network_.get(request_for(item.package_url));
  connect(reply_, &QNetworkReply::readyRead, this, &Updater::on_download_data);
  connect(reply_, &QNetworkReply::finished, this, &Updater::on_download_finished);
}

void Updater::on_download_data() {
  if (!reply_ || !downloading_) return;
  QByteArray data = reply_->readAll();
  received_ += data.size();
  if (received_ > downloading_->length) {
    reply_->abort();
    return;
  }
  if (partial_.write(data) != data.size()) reply_->abort();
}

void Updater::on_download_finished() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  const AppcastItem item = *std::exchange(downloading_, std::nullopt);
  if (received_ > item.length) {
    return fail_download(
        QStringLiteral("the package is larger than the %1 bytes announced").arg(item.length));
  }
  if (partial_.error() != QFileDevice::NoError)
    return fail_download(QStringLiteral("the update cannot be stored: ") + partial_.errorString());
  if (reply->error() != QNetworkReply::NoError) return fail_download(reply->errorString());
  if (received_ != item.length) {
    return fail_download(QStringLiteral("the package has %1 bytes, the feed announced %2")
                             .arg(received_)
                             .arg(item.length));
  }
  partial_.close();
  const std::filesystem::path part = partial_.fileName().toStdString();
  if (auto verified = verify_package_signature(public_key_, part, item.signature); !verified)
    return fail_download(verified.error());
  const std::filesystem::path package = folder_ / package_name(item.version).toStdString();
  std::error_code renamed;
  std::filesystem::rename(part, package, renamed);
  if (renamed)
    return fail_download(QStringLiteral("the update cannot be stored: ") +
                         QString::fromStdString(renamed.message()));
  downloaded_ = package;
  emit event({.type = QStringLiteral("update-downloaded"), .appcast_item = item});
  emit event({.type = QStringLiteral("before-quit-for-update"), .appcast_item = item});
}

void Updater::fail(const QString& error) {
  emit event({.type = QStringLiteral("error"), .error = error});
}

void Updater::fail_download(const QString& error) {
  partial_.close();
  partial_.remove();
  fail(error);
}

}  // namespace tarn::app
