/*
 * Turns the text of the release feed into typed records. decode_release_feed checks the outer
 * shape and yields the objects, from_feed makes a record of each and picks the latest of both
 * kinds, and fromJson reads a single release with its driver archive. A wrong outer shape is an
 * error, while a missing or odd member within a release merely leaves that field at its default.
 */
#include "app/modules/game_mode/vrto3d_releases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace tarn::app {

namespace {

constexpr auto kDriverAsset = "VRto3D.zip";

QString text_or_null(const std::optional<QString>& value) {
  return value ? *value : QStringLiteral("null");
}

QString text_or_null(const std::optional<Vrto3dReleaseData>& release) {
  return release ? release->text() : QStringLiteral("null");
}

// Each member is checked on its own, so an unusable size or digest doesn't cost the release its
// download address.
void read_asset(const QJsonObject& asset, Vrto3dReleaseData& release) {
  const QJsonValue url = asset.value(QStringLiteral("browser_download_url"));
  if (url.isString()) release.driverDownloadUrl = url.toString();
  const QJsonValue size = asset.value(QStringLiteral("size"));
  // JSON numbers are read as doubles, so only whole, non-negative ones count as a size. For 10.5,
  // toInteger gives 0, the comparison fails and the size stays unset.
  if (size.isDouble() && size.toDouble() >= 0 && size.toDouble() == double(size.toInteger()))
    release.size = size.toInteger();
  const QJsonValue digest = asset.value(QStringLiteral("digest"));
  if (digest.isString()) {
    // Only SHA-256 is taken from the feed.
    auto parsed = http::parse_digest(digest.toString());
    if (parsed && parsed->algorithm == http::DigestAlgorithm::Sha256) release.digest = parsed;
  }
}

}  // namespace

Vrto3dReleaseData Vrto3dReleaseData::fromJson(const QJsonObject& json) {
  Vrto3dReleaseData release;
  release.releaseName = json.value(QStringLiteral("name")).toString();
  release.updatedAt = json.value(QStringLiteral("updated_at")).toString();
  release.isPreRelease = json.value(QStringLiteral("prerelease")).toBool();
  // The asset's name must match exactly, case included, and the first match ends the search. A
  // release without it is still returned, with no address, size or digest.
  for (const QJsonValue& asset : json.value(QStringLiteral("assets")).toArray()) {
    if (asset.toObject().value(QStringLiteral("name")).toString() != QLatin1String(kDriverAsset))
      continue;
    read_asset(asset.toObject(), release);
    break;
  }
  return release;
}

QString Vrto3dReleaseData::text() const {
  // The multi-argument form of arg replaces all places in one pass, so a release name that
  // contains "%2" is not filled in again.
  return QStringLiteral("{releaseName: %1, updatedAt: %2, isPreRelease: %3, driverDownloadUrl: %4}")
      .arg(releaseName, updatedAt, isPreRelease ? QStringLiteral("true") : QStringLiteral("false"),
           text_or_null(driverDownloadUrl));
}

Vrto3dReleases Vrto3dReleases::from_feed(const std::vector<QJsonObject>& feed) {
  Vrto3dReleases releases;
  for (const QJsonObject& object : feed) {
    Vrto3dReleaseData release = Vrto3dReleaseData::fromJson(object);
    // Picks the slot by kind, and only an empty slot is filled. A feed of pre-release 2.0, stable
    // 1.9 and stable 1.8 gives 2.0 and 1.9 as the latest, with all three in the list. No dates or
    // versions are compared, so the result rests on the feed's order.
    auto& latest = release.isPreRelease ? releases.latestPreRelease : releases.latestStableRelease;
    // Copied here, because the next line moves the record into the list.
    if (!latest) latest = release;
    releases.releases.push_back(std::move(release));
  }
  return releases;
}

QString Vrto3dReleases::text() const {
  QStringList list;
  for (const Vrto3dReleaseData& release : releases)
    list << release.text();
  return QStringLiteral(
             "Vrto3dReleases(latestPreRelease: %1, latestStableRelease: %2, releases: [%3])")
      .arg(text_or_null(latestPreRelease), text_or_null(latestStableRelease),
           list.join(QStringLiteral(", ")));
}

std::expected<std::vector<QJsonObject>, QString> decode_release_feed(
    const std::optional<QString>& text) {
  std::vector<QJsonObject> releases;
  if (!text || text->isEmpty()) return releases;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError)
    return std::unexpected(QStringLiteral("The release feed is no JSON: ") + error.errorString());
  if (!document.isArray())
    return std::unexpected(QStringLiteral("The release feed is no list of releases"));
  for (const QJsonValue& release : document.array()) {
    // One entry of another kind fails the whole feed; entries read before it are not returned.
    if (!release.isObject())
      return std::unexpected(QStringLiteral("The release feed holds a release that is no object"));
    releases.push_back(release.toObject());
  }
  return releases;
}

}  // namespace tarn::app
