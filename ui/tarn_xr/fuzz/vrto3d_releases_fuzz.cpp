#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "app/modules/game_mode/vrto3d_releases.h"

// VRto3D's release feed comes from its project's server: any answer gives releases or an error,
// never a crash; the latest stable and pre-release are the first of their kind, and a digest taken
// from the feed is SHA-256 in 64 hex digits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto feed = tarn::app::decode_release_feed(text);
  if (!feed) {
    if (feed.error().isEmpty()) std::abort();
    return 0;
  }
  const auto releases = tarn::app::Vrto3dReleases::from_feed(*feed);
  if (releases.releases.size() != feed->size()) std::abort();
  std::optional<tarn::app::Vrto3dReleaseData> stable, pre;
  for (const auto& release : releases.releases) {
    auto& first = release.isPreRelease ? pre : stable;
    if (!first) first = release;
    if (release.size && *release.size < 0) std::abort();
    if (release.digest && (release.digest->algorithm != tarn::http::DigestAlgorithm::Sha256 ||
                           release.digest->hex.size() != 64))
      std::abort();
  }
  if (stable != releases.latestStableRelease || pre != releases.latestPreRelease) std::abort();
  (void)releases.text();
  return 0;
}
