#pragma once

// The VRto3D driver's releases from its project's feed, with the last full answer and its tag
// kept in the preferences ("github_releases", "github_etag"): a 304 reuses them, a 403 falls back
// on them. The game mode screen reaches it through the service locator.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/modules/game_mode/vrto3d_releases.h"
#include "concurrency/worker.h"
#include "http_transfer/http_client.h"

namespace tarn::common {
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class StorageService;

class Vrto3dDriverManager : public QObject {
  Q_OBJECT

 public:
  template <class T>
  using Done = std::function<void(std::expected<T, QString>)>;

  // `feed`: the release list's address, asked with "per_page=5".
  Vrto3dDriverManager(StorageService& storage, http::HttpClient& client, QUrl feed, common::Ui& ui,
                      QObject* parent = nullptr);

  http::HttpClient& client() { return client_; }

  // The releases in feed order; the blocking progress indicator while they are asked when
  // `with_progress_indicator`. Fails with the feed request's error.
  void get_vrto3d_releases(bool with_progress_indicator, Done<Vrto3dReleases> done);
  // The feed's release objects: asked with the stored tag, or the stored answer.
  void get_release_payload(Done<std::vector<QJsonObject>> done);

  // The "vrto3d" folder of the checked archive put in place of "<drivers_folder>/vrto3d"; the
  // installed driver stays when anything fails. The archive is removed either way.
  void install_driver_archive(const std::filesystem::path& archive,
                              const std::filesystem::path& drivers_folder, Done<void> done);
  // The installed driver's folder removed with everything in it.
  void uninstall_driver(const std::filesystem::path& driver_folder, Done<void> done);

 private:
  void ask_feed(bool may_retry, Done<std::vector<QJsonObject>> done);
  // Runs `step` on the thread "vrto3d-disk" (after the step before it), then `done` on this
  // object's thread; `done` is dropped when the manager goes first, which waits for the step.
  void on_disk_thread(std::function<std::expected<void, std::string>()> step, Done<void> done);

  StorageService& storage_;
  http::HttpClient& client_;
  QUrl feed_;
  common::Ui& ui_;
  std::optional<concurrency::Worker> disk_;
};

}  // namespace tarn::app
