#pragma once

// The UI host's own updater: reads the RSS appcast, offers the newest item newer than the running
// version, and on a foreground check while an item is known downloads its package into the
// cache folder (at most the announced length) and checks the package's signature. The feed and
// the download each have a deadline for the whole transfer. Installing the verified package is
// the caller's (`downloaded_package`).
//
// Events, in the order they come: "checking-for-update"; then "update-available" (with the
// item), or "error" (no newer item: a text containing "up to date"); after a download
// "update-downloaded" and "before-quit-for-update", or "error".

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/services/update_feed.h"
#include "http_transfer/file_download.h"
#include "http_transfer/http_client.h"

namespace tarn::app {

struct UpdaterEvent {
  QString type;
  std::optional<QString> error;
  std::vector<AppcastItem> appcast;
  std::optional<AppcastItem> appcast_item;
};

struct UpdaterDeadlines {
  std::chrono::milliseconds feed{std::chrono::seconds(60)};
  std::chrono::milliseconds download{std::chrono::minutes(30)};
};

class Updater : public QObject {
  Q_OBJECT

 public:
  // A feed larger than this is no appcast.
  static constexpr qint64 kLargestFeed = 1024 * 1024;

  // Requests go through `client`, the UI host's shared one (its TLS settings apply).
  Updater(QString current_version, QByteArray public_key_pem, std::filesystem::path folder,
          http::HttpClient& client, UpdaterDeadlines deadlines = {}, QObject* parent = nullptr);
  ~Updater() override;

  void set_feed_url(const QUrl& feed) { feed_ = feed; }
  // Background checks on this interval from now on.
  void set_scheduled_check_interval(std::chrono::seconds interval);
  // Starts a check, or with an item known and not `in_background` the download. Fails, without
  // an event, when it cannot start (no feed, one already running).
  std::expected<void, QString> check_for_updates(bool in_background);

  // The verified package of the last download, with its version.
  const std::optional<std::filesystem::path>& downloaded_package() const { return downloaded_; }
  const QString& downloaded_version() const { return downloaded_version_; }

 signals:
  void event(const tarn::app::UpdaterEvent& event);

 private:
  void start_feed_request();
  void on_feed(std::expected<http::HttpResponse, QString> answer);
  void start_download(const AppcastItem& item);
  void on_download(std::expected<std::filesystem::path, QString> done);
  void fail(const QString& error);
  void fail_download(const QString& error, const std::filesystem::path& file);

  QString current_version_;
  QByteArray public_key_;
  std::filesystem::path folder_;
  QUrl feed_;
  http::HttpClient& client_;
  UpdaterDeadlines deadlines_;
  QTimer schedule_;
  bool checking_ = false;
  std::optional<AppcastItem> known_item_;
  std::optional<AppcastItem> downloading_;
  std::unique_ptr<http::FileDownload> download_;
  std::optional<std::filesystem::path> downloaded_;
  QString downloaded_version_;
};

}  // namespace tarn::app
