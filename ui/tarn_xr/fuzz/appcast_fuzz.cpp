#include <QByteArray>
#include <QUrl>

#include <cstddef>
#include <cstdint>

#include "app/services/update_feed.h"

// The bytes are an update feed. Any feed gives items or an error, never a crash, a leak or a
// hang; every item it offers has a version, an http(s) package address resolved against the
// feed, a positive length and a signature; the offered update is newer than the running version
// and no item is newer than it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QUrl feed(QStringLiteral("https://tarnxr.com/api/appcast"));
  const auto items = tarn::app::parse_appcast(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), feed);
  if (!items) return 0;
  for (const auto& item : *items) {
    const QString scheme = item.package_url.scheme();
    if (item.version.isEmpty() || item.length <= 0 || item.signature.isEmpty()) __builtin_trap();
    if (scheme != u"https" && scheme != u"http") __builtin_trap();
  }
  const QString running = QStringLiteral("0.2.11+19");
  const auto offered = tarn::app::newest_update(*items, running);
  if (!offered) return 0;
  if (tarn::app::compare_versions(offered->version, running) <= 0) __builtin_trap();
  for (const auto& item : *items)
    if (tarn::app::compare_versions(item.version, offered->version) > 0) __builtin_trap();
  return 0;
}
