/*
 * Turns each API call into one GET and its answer into a typed value or a PolyHavenError. The
 * public calls build a path and a query and hand them to the private get, which deals with
 * transport failures, statuses and JSON decoding. Their callbacks then only judge the shape of the
 * decoded value and let the models read it. A failure at any stage goes straight to `done` and
 * ends the call. The callbacks own what they use and do not capture the client.
 */
#include "polyheaven_client/client.h"

#include "http_transfer/http_client.h"

namespace tarn::polyhaven {

using Json = nlohmann::ordered_json;

QString PolyHavenApiException::text() const {
  // The message is filled in last, so a "%1" inside a server's text is not taken for a place
  // marker.
  QString text = QStringLiteral("PolyHavenApiException(%1): %2").arg(status_code).arg(message);
  if (request_uri) text += QStringLiteral(" (URI: ") + request_uri->toString() + u')';
  return text;
}

QString PolyHavenError::text() const {
  if (const auto* api = std::get_if<PolyHavenApiException>(&cause)) return api->text();
  return std::get<QString>(cause);
}

std::optional<QString> path_segment(const QString& id) {
  // Percent-encoding leaves dots as they are, so "." and ".." would act as path steps and lead to
  // another address.
  if (id.isEmpty() || id == u"." || id == u"..") return std::nullopt;
  // A slash is encoded too: "a/b" becomes "a%2Fb" and stays one segment.
  return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

namespace {

// "<prefix><id>", or the failure of an identifier that is no path segment.
std::expected<QString, PolyHavenError> asset_path(const char* prefix, const QString& id) {
  const auto segment = path_segment(id);
  if (!segment)
    return std::unexpected(PolyHavenError{QStringLiteral("No asset identifier: \"%1\"").arg(id)});
  return QString::fromLatin1(prefix) + *segment;
}

}  // namespace

PolyHavenClient::PolyHavenClient(QString base_address, http::HttpClient& http)
    : base_address_(std::move(base_address)), http_(http) {}

void PolyHavenClient::get(const QString& path, const Query& query,
                          Done<std::optional<Json>> done) const {
  // The path comes already encoded; strict mode takes it as it stands and does not try to repair
  // it.
  QUrl uri(base_address_ + path, QUrl::StrictMode);
  if (!query.empty()) {
    QString encoded;
    for (const auto& [key, value] : query) {
      if (!encoded.isEmpty()) encoded += u'&';
      // Key and value are encoded apart, before the joining: "a&b" under `q` gives "q=a%26b", so
      // the value cannot start a second parameter.
      encoded += QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
                 QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    uri.setQuery(encoded, QUrl::StrictMode);
  }
  http_.get(uri, {{"Accept", "application/json"}}, [uri, done = std::move(done)](auto answer) {
    if (!answer) return done(std::unexpected(PolyHavenError{answer.error()}));
    if (answer->status < 200 || answer->status > 299) {
      // The server's own text is preferred; an empty body with status 404 gives "HTTP 404".
      const QString message = answer->body.isEmpty() ? QStringLiteral("HTTP %1").arg(answer->status)
                                                     : QString::fromUtf8(answer->body);
      return done(
          std::unexpected(PolyHavenError{PolyHavenApiException{answer->status, message, uri}}));
    }
    // Success without a body is no error here. Each caller decides what an empty optional means to
    // it.
    if (answer->body.isEmpty()) return done(std::optional<Json>());
    std::optional<Json> decoded;
    // Only the parsing stands inside the try; `done` is called after it, so a parse error thrown
    // by the receiver is not reported as a bad answer.
    try {
      decoded = Json::parse(answer->body.begin(), answer->body.end());
    } catch (const Json::parse_error& error) {
      // One `arg` call fills both markers in a single pass, so a "%2F" in the address is left
      // alone.
      return done(std::unexpected(PolyHavenError{
          QStringLiteral("The answer of %1 is no JSON: %2").arg(uri.toString(), error.what())}));
    }
    done(std::move(decoded));
  });
}

void PolyHavenClient::get_assets(std::optional<AssetType> type, Done<AssetListing> done) const {
  Query query;
  // Without a word the query stays empty and the address gets no "?".
  if (const auto word = filter_word(type)) query.emplace_back(QStringLiteral("t"), *word);
  get(QStringLiteral("/assets"), query, [done = std::move(done)](auto decoded) {
    if (!decoded) return done(std::unexpected(decoded.error()));
    AssetListing listing;
    // An empty body or another shape counts as an empty listing, while get_asset_info fails on the
    // same answer.
    if (!*decoded || !(*decoded)->is_object()) return done(listing);
    for (const auto& [key, value] : (*decoded)->items()) {
      const QString id = QString::fromStdString(key);
      if (!value.is_object()) {
        return done(std::unexpected(
            PolyHavenError{QStringLiteral("The listed asset %1 is no object").arg(id)}));
      }
      // The key serves as the identifier when the asset's object has none. One unreadable asset
      // fails the whole listing.
      auto asset = Asset::from_json(value, id);
      if (!asset) return done(std::unexpected(PolyHavenError{asset.error()}));
      listing.emplace_back(id, std::move(*asset));
    }
    done(std::move(listing));
  });
}

void PolyHavenClient::get_asset_info(const QString& id, Done<AssetPtr> done) const {
  const auto path = asset_path("/info/", id);
  // No request is made, so `done` runs before this call returns.
  if (!path) return done(std::unexpected(path.error()));
  get(*path, {}, [id, done = std::move(done)](auto decoded) {
    if (!decoded) return done(std::unexpected(decoded.error()));
    if (!*decoded || !(*decoded)->is_object()) {
      // The 500 is set here and not by the server, whose status was within 200..299.
      return done(std::unexpected(PolyHavenError{PolyHavenApiException{
          500, QStringLiteral("Unexpected payload format for asset info: ") + id, std::nullopt}}));
    }
    auto asset = Asset::from_json(**decoded, id);
    if (!asset) return done(std::unexpected(PolyHavenError{asset.error()}));
    done(std::move(*asset));
  });
}

void PolyHavenClient::get_asset_files(const QString& id, Done<Json> done) const {
  const auto path = asset_path("/files/", id);
  if (!path) return done(std::unexpected(path.error()));
  get(*path, {}, [done = std::move(done)](auto decoded) {
    if (!decoded) return done(std::unexpected(decoded.error()));
    if (!*decoded || !(*decoded)->is_object()) return done(Json::object());
    done(std::move(**decoded));
  });
}

void PolyHavenClient::search(const QString& text, std::optional<AssetType> type,
                             Done<SearchResults> done) const {
  // The order is kept in the address: "q=wood&t=textures&limit=100".
  Query query{{QStringLiteral("q"), text}};
  if (const auto word = filter_word(type)) query.emplace_back(QStringLiteral("t"), *word);
  query.emplace_back(QStringLiteral("limit"), QStringLiteral("100"));
  get(QStringLiteral("/search"), query, [done = std::move(done)](auto decoded) {
    if (!decoded) return done(std::unexpected(decoded.error()));
    if (!*decoded || !(*decoded)->is_object()) return done(SearchResults{});
    auto results = SearchResults::from_json(**decoded);
    if (!results) return done(std::unexpected(PolyHavenError{results.error()}));
    done(std::move(*results));
  });
}

}  // namespace tarn::polyhaven
