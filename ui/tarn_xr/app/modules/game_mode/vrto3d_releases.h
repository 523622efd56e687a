#pragma once

// The VRto3D driver's releases as its project's release feed lists them: one record per release
// with the address of its "VRto3D.zip" asset (and the asset's size and SHA-256 digest when the
// feed gives them), and the latest stable and pre-release among them.

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

#include "http_transfer/file_download.h"

namespace tarn::app {

struct Vrto3dReleaseData {
  QString releaseName;
  QString updatedAt;
  bool isPreRelease = false;
  std::optional<QString> driverDownloadUrl;
  std::optional<qint64> size;
  std::optional<http::FileDigest> digest;

  // One release object of the feed; members that are absent or of another kind take the
  // defaults.
  static Vrto3dReleaseData fromJson(const QJsonObject& release);
  // "{releaseName: V1.9.0, updatedAt: …, isPreRelease: false, driverDownloadUrl: …}"
  QString text() const;
  bool operator==(const Vrto3dReleaseData&) const = default;
};

struct Vrto3dReleases {
  std::optional<Vrto3dReleaseData> latestPreRelease;
  std::optional<Vrto3dReleaseData> latestStableRelease;
  std::vector<Vrto3dReleaseData> releases;

  // In feed order; the first pre-release and the first stable release are the latest.
  static Vrto3dReleases from_feed(const std::vector<QJsonObject>& feed);
  // "Vrto3dReleases(latestPreRelease: …, latestStableRelease: …, releases: […])"
  QString text() const;
};

// The release objects of the feed's text, none for no text or an empty one; or why the text is no
// JSON list of objects.
std::expected<std::vector<QJsonObject>, QString> decode_release_feed(
    const std::optional<QString>& text);

}  // namespace tarn::app
