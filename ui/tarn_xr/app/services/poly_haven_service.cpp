/*
 * Searches the Poly Haven catalogue, lists an asset's downloadable files and fetches a chosen one.
 * A text search yields slugs that are resolved to assets one after another, while an empty text
 * takes the whole listing. File trees are flattened into options and narrowed to the preferred
 * format; an option then gives both the target path and the transfer request. Running transfers
 * live in downloads_ under their id, and finishing or cancelling goes through end_download.
 * Results arrive through callbacks, as a value or an error text.
 */
#include "app/services/poly_haven_service.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <system_error>

#include "http_transfer/file_download.h"
#include "http_transfer/http_client.h"
#include "polyheaven_client/json_text.h"

namespace tarn::app {

namespace {

using Json = nlohmann::ordered_json;

// Every character outside [a-zA-Z0-9_-] replaced by "_".
QString safe_name(const QString& text) {
  // Separators and dots are replaced too, so "a b/c.d" becomes "a_b_c_d" and cannot name another
  // folder.
  static const QRegularExpression unsafe(QStringLiteral("[^a-zA-Z0-9_-]"));
  return QString(text).replace(unsafe, QStringLiteral("_"));
}

// Only the address is required. A missing or malformed size or MD5 leaves that field empty instead
// of dropping the option.
std::optional<PolyHavenDownloadOption> option_of(const QString& category, const QString& resolution,
                                                 const std::string& format, const Json& file) {
  if (!file.is_object() || !file.contains("url")) return std::nullopt;
  PolyHavenDownloadOption option{category, resolution, QString::fromStdString(format).toUpper(),
                                 polyhaven::text_form(file["url"])};
  if (const auto size = file.find("size"); size != file.end() && size->is_number()) {
    const double bytes = size->get<double>();
    // The upper bound stays below the largest qint64 (about 9.22e18), since converting a larger
    // double would be undefined; NaN fails both comparisons.
    if (bytes >= 0 && bytes < 9.0e18) option.size = qint64(bytes);
  }
  static const QRegularExpression md5(QStringLiteral("^[0-9a-fA-F]{32}$"));
  if (const auto digest = file.find("md5"); digest != file.end() && digest->is_string()) {
    const QString hex = QString::fromStdString(digest->get<std::string>());
    if (md5.match(hex).hasMatch()) option.md5 = hex.toLower();
  }
  return option;
}

bool is_exr(const PolyHavenDownloadOption& option) {
  return option.format == u"EXR";
}

// Tries the filters in order and returns the first that matches anything: EXR files of the HDRI
// category, then EXR files of any category. With no EXR at all the full list comes back, so a
// model with only JPG files still has options.
std::vector<PolyHavenDownloadOption> preferred(std::vector<PolyHavenDownloadOption> options) {
  for (const auto& wanted : std::vector<std::function<bool(const PolyHavenDownloadOption&)>>{
           [](const auto& option) {
             return option.category.toLower() == u"hdri" && is_exr(option);
           },
           is_exr}) {
    std::vector<PolyHavenDownloadOption> chosen;
    for (const auto& option : options)
      if (wanted(option)) chosen.push_back(option);
    if (!chosen.empty()) return chosen;
  }
  return options;
}

}  // namespace

// Empty for an unknown or zero size, which lets label leave out the brackets. 1,536 bytes give
// "1.5 KB" and 1,572,864 give "1.5 MB".
QString PolyHavenDownloadOption::formatted_size() const {
  if (!size || *size == 0) return {};
  constexpr qint64 kMegabyte = 1024 * 1024;
  if (*size >= kMegabyte)
    return QString::number(double(*size) / double(kMegabyte), 'f', 1) + QStringLiteral(" MB");
  return QString::number(double(*size) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

// Category "Diffuse", resolution "2k", format "JPG" and 1,572,864 bytes give "Diffuse • 2k - JPG
// (1.5 MB)"; for "hdri" the category is left out.
QString PolyHavenDownloadOption::label() const {
  QString label;
  if (!category.isEmpty() && category != u"hdri") label = category + QStringLiteral(" • ");
  label += resolution + QStringLiteral(" - ") + format;
  if (const QString size_text = formatted_size(); !size_text.isEmpty())
    label += QStringLiteral(" (") + size_text + u')';
  return label;
}

// The state of one text search, shared by the chained callbacks: next indexes the slug to resolve
// next, and assets gathers those resolved so far.
struct PolyHavenService::Search {
  std::vector<QString> slugs;
  std::size_t next = 0;
  std::vector<polyhaven::AssetPtr> assets;
  Done<std::vector<polyhaven::AssetPtr>> done;
};

PolyHavenService::PolyHavenService(QString api_base_address, http::HttpClient& http,
                                   QUrl hdris_page, QObject* parent)
    : QObject(parent),
      client_(std::move(api_base_address), http),
      http_(http),
      hdris_page_(std::move(hdris_page)) {}

PolyHavenService::~PolyHavenService() = default;

void PolyHavenService::fetch_assets(const QString& text, std::optional<polyhaven::AssetType> type,
                                    Done<std::vector<polyhaven::AssetPtr>> done) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    // This callback uses nothing of the service, so unlike the search below it needs no guard.
    client_.get_assets(type, [done = std::move(done)](auto listing) {
      if (!listing) return done(std::unexpected(listing.error().text()));
      std::vector<polyhaven::AssetPtr> assets;
      for (auto& [id, asset] : *listing)
        assets.push_back(std::move(asset));
      done(std::move(assets));
    });
    return;
  }
  // The answer may come after the service is gone; the guard then ends the search without calling
  // done.
  QPointer<PolyHavenService> self(this);
  client_.search(trimmed, type, [self, done = std::move(done)](auto results) {
    if (!self) return;
    if (!results) return done(std::unexpected(results.error().text()));
    auto search = std::make_shared<Search>();
    search->done = std::move(done);
    for (const auto& item : results->results) {
      // Each slug costs a request of its own, so the number resolved is capped.
      if (search->slugs.size() == kResolvedResults) break;
      search->slugs.push_back(item.slug);
    }
    self->resolve_next(std::move(search));
  });
}

// Takes one slug, requests its asset and calls itself from the answer, so requests run one at a
// time and the assets keep the order of the search results. done runs once, when next reaches the
// end, which is at once for a search without hits.
void PolyHavenService::resolve_next(std::shared_ptr<Search> search) {
  if (search->next == search->slugs.size()) return search->done(std::move(search->assets));
  const QString slug = search->slugs[search->next++];
  QPointer<PolyHavenService> self(this);
  client_.get_asset_info(slug, [self, search, slug](auto asset) {
    if (!self) return;
    if (asset) {
      search->assets.push_back(std::move(*asset));
    } else {
      // One failed asset is logged and skipped; the search goes on and still ends as a success
      // with fewer assets.
      qDebug().noquote() << QStringLiteral("Error loading asset info for ") + slug +
                                QStringLiteral(": ") + asset.error().text();
    }
    self->resolve_next(search);
  });
}

// Walks category, resolution and format in the order the tree holds them. Any level that is not an
// object is skipped, so an odd branch does not cost the others.
std::vector<PolyHavenDownloadOption> PolyHavenService::options_of(const Json& tree) {
  std::vector<PolyHavenDownloadOption> options;
  if (!tree.is_object()) return options;
  for (const auto& [category, resolutions] : tree.items()) {
    if (!resolutions.is_object()) continue;
    for (const auto& [resolution, formats] : resolutions.items()) {
      if (!formats.is_object()) continue;
      for (const auto& [format, file] : formats.items()) {
        if (auto option = option_of(QString::fromStdString(category),
                                    QString::fromStdString(resolution), format, file))
          options.push_back(std::move(*option));
      }
    }
  }
  return options;
}

void PolyHavenService::get_download_options(const QString& id,
                                            Done<std::vector<PolyHavenDownloadOption>> done) {
  client_.get_asset_files(id, [done = std::move(done)](auto tree) {
    if (!tree) return done(std::unexpected(tree.error().text()));
    done(preferred(options_of(*tree)));
  });
}

// Builds the path without touching the disk: id "old hall", category "hdri", resolution "4k" and
// format "EXR" give old_hall/old_hall_hdri_4k.exr under the assets folder.
std::expected<std::filesystem::path, QString> PolyHavenService::download_target(
    const std::filesystem::path& assets_folder, const QString& id,
    const PolyHavenDownloadOption& option) {
  const QString safe_id = safe_name(id);
  if (safe_id.isEmpty()) return std::unexpected(QStringLiteral("The asset has no identifier"));
  QString file_name = safe_id;
  if (!option.category.isEmpty()) file_name += u'_' + safe_name(option.category);
  file_name += u'_' + safe_name(option.resolution) + u'.' + safe_name(option.format).toLower();
  const std::filesystem::path folder = (assets_folder / safe_id.toStdString()).lexically_normal();
  const std::filesystem::path target = (folder / file_name.toStdString()).lexically_normal();
  // Both paths are normalised first, so the comparison holds on the real parent and not on its
  // spelling.
  if (target.parent_path() != folder)
    return std::unexpected(
        QStringLiteral("The file name %1 leaves the asset's folder").arg(file_name));
  return target;
}

// Returns an id for cancel_download even when the start fails. A failed start is never entered in
// downloads_, so cancelling its id does nothing and its error is still reported.
PolyHavenService::DownloadId PolyHavenService::download_file(const PolyHavenDownloadOption& option,
                                                             const std::filesystem::path& target,
                                                             Progress progress,
                                                             Done<std::filesystem::path> done) {
  const DownloadId id = next_download_++;
  const QUrl url(option.url, QUrl::StrictMode);
  // Queued so that done runs only after the caller has received the id; with the service as
  // context, the call is dropped if the service is destroyed first.
  auto fail_soon = [this, done](QString error) {
    QMetaObject::invokeMethod(
        this, [done, error] { done(std::unexpected(error)); }, Qt::QueuedConnection);
  };
  if (!url.isValid() || url.scheme() != u"https") {
    fail_soon(QStringLiteral("The download address is no HTTPS address: ") + option.url);
    return id;
  }
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) {
    fail_soon(QStringLiteral("The folder %1 cannot be made: %2")
                  .arg(QString::fromStdString(target.parent_path().string()),
                       QString::fromStdString(error.message())));
    return id;
  }
  // A size of zero counts as unknown here, so it is not demanded of the transfer. The part file
  // lies beside the target: a.exr is paired with .a.exr.part.
  http::DownloadRequest request{
      .url = url,
      .target = target,
      .expected_size = option.size && *option.size > 0 ? option.size : std::nullopt,
      .digest = option.md5 ? std::optional(http::FileDigest{http::DigestAlgorithm::Md5,
                                                            option.md5->toLatin1()})
                           : std::nullopt,
      // Hidden: the environments screen never lists it.
      .part = target.parent_path() / ("." + target.filename().string() + ".part"),
  };
  auto download = std::make_unique<http::FileDownload>(
      http_, std::move(request),
      http::DownloadCallbacks{
          .progress = std::move(progress),
          .finished = [this, id, url_text = option.url, done](auto written) {
            // The status must be read before end_download removes the entry that holds it.
            const auto found = downloads_.find(id);
            const int status = found == downloads_.end() ? 0 : found->second->last_status();
            end_download(id);
            if (written) return done(*written);
            // A 404, say, is reported with its status and address. With 0, 200 or 206 the status
            // does not explain the failure, so the transfer's own error is passed on.
            if (status != 0 && status != 200 && status != 206)
              return done(std::unexpected(
                  QStringLiteral("HTTP %1 when downloading %2").arg(status).arg(url_text)));
            done(std::unexpected(written.error()));
          }});
  // The reference outlives the move of the pointer into the map, and the entry is there before
  // start so that the callback can find it.
  http::FileDownload& started = *download;
  downloads_.emplace(id, std::move(download));
  started.start();
  return id;
}

// An unknown or already finished id is ignored. The entry is looked up again in end_download, so
// the iterator is not used after cancel.
void PolyHavenService::cancel_download(DownloadId id) {
  const auto found = downloads_.find(id);
  if (found == downloads_.end()) return;
  found->second->cancel();
  end_download(id);
}

// Removes the entry at once but leaves the object alive until the event loop runs; a second call
// for the same id finds nothing and returns.
void PolyHavenService::end_download(DownloadId id) {
  const auto found = downloads_.find(id);
  if (found == downloads_.end()) return;
  // Deleted later: this may run inside the download's own callback.
  found->second.release()->deleteLater();
  downloads_.erase(found);
}

}  // namespace tarn::app
