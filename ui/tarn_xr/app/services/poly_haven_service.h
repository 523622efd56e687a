#pragma once

// The UI host's one service for the Poly Haven public API: assets listed or searched (a search
// resolves at most 30 results, one after another), the download options of one asset with HDRIs
// in EXR preferred, and a chosen file downloaded into the engine's assets folder: into a hidden
// part beside its target, checked against the file tree's size and MD5, renamed when whole and
// resumed by the next download when it broke off.

#include <QObject>
#include <QString>
#include <QUrl>

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "polyheaven_client/client.h"

namespace tarn::http {
class FileDownload;
class HttpClient;
}  // namespace tarn::http

namespace tarn::app {

struct PolyHavenDownloadOption {
  QString category;    // "hdri"
  QString resolution;  // "2k"
  QString format;      // "EXR"
  QString url;
  std::optional<qint64> size;  // bytes
  std::optional<QString> md5;  // 32 hex digits

  // "1.5 MB", "1023.0 KB"; empty without a size or for 0.
  QString formatted_size() const;
  // "2k - EXR (1.5 MB)", "gltf • 1k - GLTF"
  QString label() const;
};

class PolyHavenService : public QObject {
  Q_OBJECT

 public:
  template <class T>
  using Done = std::function<void(std::expected<T, QString>)>;
  using Progress = std::function<void(qint64 received, qint64 total)>;
  using DownloadId = quint64;

  // How many search results are resolved into assets.
  static constexpr std::size_t kResolvedResults = 30;

  // `hdris_page`: the website's page of HDRIs, for the browser's link.
  PolyHavenService(QString api_base_address, http::HttpClient& http, QUrl hdris_page = {},
                   QObject* parent = nullptr);
  ~PolyHavenService() override;

  const QUrl& hdris_page() const { return hdris_page_; }

  // The listing for a blank text, else the search's first results resolved in their order; a
  // result whose information fails is skipped with a line on the debug output.
  void fetch_assets(const QString& text, std::optional<polyhaven::AssetType> type,
                    Done<std::vector<polyhaven::AssetPtr>> done);
  // The options of the asset's file tree: the HDRI EXR ones when there are any, else the EXR
  // ones, else all.
  void get_download_options(const QString& id, Done<std::vector<PolyHavenDownloadOption>> done);
  // The option's file written to `target` (status 200, or 206 when a part is resumed); `progress`
  // after every chunk with the total, or 0 when it is not known. `done` runs once, never after
  // `cancel_download`.
  DownloadId download_file(const PolyHavenDownloadOption& option,
                           const std::filesystem::path& target, Progress progress,
                           Done<std::filesystem::path> done);
  // Stops a running download; its part stays for the next one.
  void cancel_download(DownloadId id);

  // `<assets>/<id>/<id>_<category>_<resolution>.<format>` with every character outside
  // [a-zA-Z0-9_-] of the identifier and the option's keys replaced by "_" and the format in lower
  // case; an identifier that names no folder is refused.
  static std::expected<std::filesystem::path, QString> download_target(
      const std::filesystem::path& assets_folder, const QString& id,
      const PolyHavenDownloadOption& option);
  // The options of one file tree in its order, before the preference.
  static std::vector<PolyHavenDownloadOption> options_of(const nlohmann::ordered_json& tree);

 private:
  struct Search;
  void resolve_next(std::shared_ptr<Search> search);
  void end_download(DownloadId id);

  polyhaven::PolyHavenClient client_;
  http::HttpClient& http_;
  QUrl hdris_page_;
  DownloadId next_download_ = 1;
  std::map<DownloadId, std::unique_ptr<http::FileDownload>> downloads_;
};

}  // namespace tarn::app
