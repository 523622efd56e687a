#pragma once

// A read-only client of the Poly Haven public API over the UI host's HTTP client: the asset
// listing, one asset's information and file tree, and the search. Every call answers once on the
// event loop, with the value or the failure; the client holds nothing but its address.

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "polyheaven_client/asset.h"
#include "polyheaven_client/asset_type.h"
#include "polyheaven_client/search_results.h"

namespace tarn::http {
class HttpClient;
}  // namespace tarn::http

namespace tarn::polyhaven {

// An answer outside 200..299 (with its URI), or one of the wrong shape (status 500, no URI).
struct PolyHavenApiException {
  int status_code = 0;
  QString message;
  std::optional<QUrl> request_uri;

  // "PolyHavenApiException(404): HTTP 404 (URI: https://…/info/x)"
  QString text() const;
};

// What a call fails with: the API's exception, or the text of a transport failure, of a body that
// is no JSON or of a member of the wrong JSON kind.
struct PolyHavenError {
  std::variant<PolyHavenApiException, QString> cause;

  QString text() const;
};

// The listing: asset identifier and asset, in the answer's order.
using AssetListing = std::vector<std::pair<QString, AssetPtr>>;

class PolyHavenClient {
 public:
  template <class T>
  using Done = std::function<void(std::expected<T, PolyHavenError>)>;
  using Query = std::vector<std::pair<QString, QString>>;

  // `base_address`: scheme and host; request paths are appended to it.
  PolyHavenClient(QString base_address, http::HttpClient& http);

  // "/assets", filtered by the type's word unless it is none or `all`.
  void get_assets(std::optional<AssetType> type, Done<AssetListing> done) const;
  // "/info/<id>": one asset; an answer that is no object fails with status 500. An identifier
  // that is no path segment fails without a request, here and below.
  void get_asset_info(const QString& id, Done<AssetPtr> done) const;
  // "/files/<id>": the asset's file tree as it came; an empty object for any other shape.
  void get_asset_files(const QString& id, Done<nlohmann::ordered_json> done) const;
  // "/search" with `q`, the type's word unless it is none or `all`, and `limit` 100.
  void search(const QString& text, std::optional<AssetType> type, Done<SearchResults> done) const;

 private:
  // A GET with "Accept: application/json": the decoded body, or nothing for an empty one.
  void get(const QString& path, const Query& query,
           Done<std::optional<nlohmann::ordered_json>> done) const;

  QString base_address_;
  http::HttpClient& http_;
};

// `id` percent-encoded as one path segment; none for "", "." and "..", which name no asset.
std::optional<QString> path_segment(const QString& id);

}  // namespace tarn::polyhaven
