/*
 * Builds the endpoint table and derives page addresses from it. load() starts from the built-in
 * values, reads the per-user file under a size limit and lets override_with() write its entries
 * over them; problems are logged, and a usable table is returned in each case. The address methods
 * compute their result from the fields on every call, so they follow an override without further
 * work.
 */
#include "app/services/endpoints.h"

#include <QFile>

#include "app/services/storage_service.h"
#include "platform/os_error.h"
#include "platform/small_file.h"
#include "tarn_common/log.h"
#include "webxr_browser/browser_addresses.h"

namespace tarn::app {

namespace {

constexpr std::size_t kLargestOverride = 64 * 1024;

// The key is compiled in as a Qt resource; if that cannot be opened the key is empty.
QString built_in_public_key() {
  QFile key(QStringLiteral(":/DSAPUB"));
  if (!key.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(key.readAll());
}

// An override may end in a slash while the appended paths begin with one; "host//" becomes "host",
// so "/hdris" gives "host/hdris" and not "host///hdris". An empty address stays empty.
QString without_trailing_slash(QString address) {
  while (address.endsWith(u'/'))
    address.chop(1);
  return address;
}

QString read_problem(const platform::SmallFileError& error) {
  using Kind = platform::SmallFileError::Kind;
  switch (error.kind) {
    case Kind::Os:
      return QString::fromStdString(platform::os_error_text(error.os_error));
    case Kind::NotARegularFile:
      return QStringLiteral("not a regular file");
    case Kind::TooLarge:
      return QStringLiteral("larger than %1 bytes").arg(kLargestOverride);
  }
  // Reached only for a kind that the switch does not name.
  return {};
}

}  // namespace

QUrl Endpoints::feed_url() const {
  return QUrl(without_trailing_slash(feed_host) + QStringLiteral("/api/appcast"));
}

QUrl Endpoints::getting_started_url() const {
  return QUrl(without_trailing_slash(docs_site) + QStringLiteral("/docs/getting-started/"));
}

// The path must begin with a slash, since none is put between it and the root.
QUrl Endpoints::docs_page(const QString& path) const {
  return QUrl(without_trailing_slash(docs_site) + path);
}

QUrl Endpoints::features_url() const {
  return docs_page(QStringLiteral("/docs/features/"));
}

QString Endpoints::poly_haven_base() const {
  return without_trailing_slash(poly_haven_api);
}

QUrl Endpoints::poly_haven_hdris_page() const {
  return QUrl(without_trailing_slash(poly_haven_site) + QStringLiteral("/hdris"));
}

Endpoints Endpoints::built_in() {
  // Designated initialisers must follow the order in which the struct declares its fields.
  return {
      .feed_host = QStringLiteral("https://tarnxr.com"),
      .update_public_key = built_in_public_key(),
      .web_site = QStringLiteral("https://tarnxr.com"),
      .donation_page = QStringLiteral("https://tarnxr.com/donate"),
      .docs_site = QStringLiteral("https://docs.tarnxr.com"),
      .driver_source_page = QStringLiteral("https://tarnxr.com/drivers"),
      .analytics_endpoint = {},
      .analytics_key = {},
      .webxr_search_origin = QString::fromLatin1(webxr::kDefaultSearchOrigin),
      .vrto3d_releases_feed =
          QStringLiteral("https://api.github.com/repos/oneup03/VRto3D/releases"),
      .poly_haven_api = QStringLiteral("https://api.polyhaven.com"),
      .poly_haven_site = QStringLiteral("https://polyhaven.com"),
      .extra_ca_file = {},
  };
}

std::filesystem::path Endpoints::default_override_file() {
  return StorageService::default_file().parent_path() / "endpoints.json";
}

#ifdef TARN_UPDATE_KEY_FROM_FILE
constexpr bool kUpdateKeyFromFile = true;
#else
// In this build override_with() reports an update key entry and the built-in key stays.
constexpr bool kUpdateKeyFromFile = false;
#endif

Endpoints Endpoints::load(const std::filesystem::path& override_file) {
  Endpoints endpoints = built_in();
  const QString file = QString::fromStdString(override_file.string());
  auto text = platform::read_small_file(override_file, kLargestOverride);
  if (!text) {
    // Having no override file is the normal case and stays silent; any other failure, such as a
    // denied read, is logged. Both arguments go into one arg() call, so a "%2" within the file
    // name is not taken for a placeholder.
    if (text.error().kind != platform::SmallFileError::Kind::Os || text.error().os_error != ENOENT)
      log::error(QStringLiteral("The endpoints file %1 cannot be read: %2")
                     .arg(file, read_problem(text.error())));
    return endpoints;
  }
  // Entries that were accepted remain in the table even when others are reported here.
  for (const QString& problem : endpoints.override_with(*text, kUpdateKeyFromFile))
    log::error(QStringLiteral("The endpoints file %1 ").arg(file) + problem);
  return endpoints;
}

}  // namespace tarn::app
