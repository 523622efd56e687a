#pragma once

// The update feed: an RSS appcast whose items each offer one package of the UI host, and the
// rule that picks the item to offer.
//
//   <rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>
//     <sparkle:version>0.3.0+4</sparkle:version>
//     <sparkle:shortVersionString>0.3.0</sparkle:shortVersionString>   (optional)
//     <description>What is new</description>                            (optional)
//     <enclosure url="..." length="1234" sparkle:dsaSignature="base64"/>
//   </item></channel></rss>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace tarn::app {

struct AppcastItem {
  QString version;
  std::optional<QString> display_version_string;
  std::optional<QString> item_description;
  QUrl package_url;  // resolved against the feed's address
  std::int64_t length = 0;
  QByteArray signature;  // decoded from base64

  // The item as the log shows it.
  QVariantMap to_map() const;
};

// Every item of the feed. Items without a version, an http(s) package address, a positive
// length or a signature are left out; a feed that is no RSS is an error.
std::expected<std::vector<AppcastItem>, QString> parse_appcast(const QByteArray& feed,
                                                               const QUrl& feed_url);

// Compares dot-separated numeric parts ("0.2.11" < "0.10"), a missing part counting 0; the build
// number after "+" decides last. A part that is no number counts 0.
int compare_versions(const QString& a, const QString& b);

// The newest item newer than `current`, if any.
std::optional<AppcastItem> newest_update(const std::vector<AppcastItem>& items,
                                         const QString& current);

}  // namespace tarn::app
