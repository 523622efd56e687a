/*
 * Turns appcast XML into items and picks the one to offer. parse_appcast() walks rss, channel and
 * item with one stream reader, read_item() fills an item and offerable() decides whether it is
 * kept. newest_update() then ranks the kept items with compare_versions(). The reader's position
 * is shared, so each branch must consume its element to the end before the next one is read.
 */
#include "app/services/update_feed.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <compare>

namespace tarn::app {

namespace {

const QString kSparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

std::vector<std::int64_t> numeric_parts(QStringView text) {
  std::vector<std::int64_t> parts;
  for (QStringView part : text.split(u'.')) {
    bool ok = false;
    std::int64_t value = part.trimmed().toLongLong(&ok);
    // "0.2.11" gives 0, 2, 11 and "1.x" gives 1, 0. Empty, negative and overflowing parts become 0
    // as well.
    parts.push_back(ok && value > 0 ? value : 0);
  }
  return parts;
}

std::strong_ordering compare_parts(QStringView a, QStringView b) {
  std::vector<std::int64_t> left = numeric_parts(a);
  std::vector<std::int64_t> right = numeric_parts(b);
  std::size_t count = std::max(left.size(), right.size());
  // Without the padding a shorter list would rank below a longer one with the same start; with it
  // "1.2" and "1.2.0" are equal.
  left.resize(count, 0);
  right.resize(count, 0);
  return left <=> right;
}

// Reads one <item>; the reader stands on its start element.
AppcastItem read_item(QXmlStreamReader& xml, const QUrl& feed_url) {
  AppcastItem item;
  while (xml.readNextStartElement()) {
    // The namespace address is compared, not the prefix, so a feed may bind it to another prefix.
    const bool sparkle = xml.namespaceUri() == kSparkle;
    const QStringView name = xml.name();
    if (sparkle && name == u"version") {
      // readElementText() raises a reader error on a child element, and parse_appcast() then
      // refuses the whole feed.
      item.version = xml.readElementText().trimmed();
    } else if (sparkle && name == u"shortVersionString") {
      item.display_version_string = xml.readElementText().trimmed();
    } else if (!sparkle && name == u"description") {
      item.item_description = xml.readElementText().trimmed();
    } else if (!sparkle && name == u"enclosure") {
      const QXmlStreamAttributes attributes = xml.attributes();
      item.package_url =
          feed_url.resolved(QUrl(attributes.value(QStringLiteral("url")).toString().trimmed()));
      // A missing or unreadable length becomes 0, which offerable() turns down.
      item.length = attributes.value(QStringLiteral("length")).toLongLong();
      item.signature =
          QByteArray::fromBase64(attributes.value(kSparkle, QStringLiteral("dsaSignature"))
                                     .toString()
                                     .trimmed()
                                     .toLatin1());
      // The attribute is only a fallback: a version element read earlier is kept, and one that
      // follows overwrites it.
      if (item.version.isEmpty())
        item.version = attributes.value(kSparkle, QStringLiteral("version")).toString();
      xml.skipCurrentElement();
    } else {
      xml.skipCurrentElement();
    }
  }
  return item;
}

// The updater needs all of these: the version to rank the item, the address and length to download
// it, the signature to check it.
bool offerable(const AppcastItem& item) {
  const QString scheme = item.package_url.scheme();
  return !item.version.isEmpty() && (scheme == u"https" || scheme == u"http") && item.length > 0 &&
         !item.signature.isEmpty();
}

}  // namespace

QVariantMap AppcastItem::to_map() const {
  return {
      {"version", version},
      {"displayVersionString", display_version_string.value_or(QString())},
      {"itemDescription", item_description.value_or(QString())},
      {"fileURL", package_url.toString()},
      {"contentLength", QVariant::fromValue(length)},
  };
}

std::expected<std::vector<AppcastItem>, QString> parse_appcast(const QByteArray& feed,
                                                               const QUrl& feed_url) {
  QXmlStreamReader xml(feed);
  if (!xml.readNextStartElement() || xml.name() != u"rss")
    return std::unexpected(QStringLiteral("the feed is no RSS document"));
  std::vector<AppcastItem> items;
  while (xml.readNextStartElement()) {
    if (xml.name() != u"channel") {
      xml.skipCurrentElement();
      continue;
    }
    while (xml.readNextStartElement()) {
      if (xml.name() != u"item") {
        xml.skipCurrentElement();
        continue;
      }
      AppcastItem item = read_item(xml, feed_url);
      if (offerable(item)) items.push_back(std::move(item));
    }
  }
  // readNextStartElement() returns false both at an end tag and on broken XML, so only this check
  // tells a complete feed from one cut short.
  if (xml.hasError())
    return std::unexpected(QStringLiteral("the feed cannot be read: ") + xml.errorString());
  return items;
}

int compare_versions(const QString& a, const QString& b) {
  const qsizetype a_plus = a.indexOf(u'+');
  const qsizetype b_plus = b.indexOf(u'+');
  QStringView a_view(a), b_view(b);
  QStringView a_main = a_plus < 0 ? a_view : a_view.left(a_plus);
  QStringView b_main = b_plus < 0 ? b_view : b_view.left(b_plus);
  QStringView a_build = a_plus < 0 ? QStringView() : a_view.mid(a_plus + 1);
  QStringView b_build = b_plus < 0 ? QStringView() : b_view.mid(b_plus + 1);
  std::strong_ordering order = compare_parts(a_main, b_main);
  // "0.3.0+4" ranks below "0.3.0+10": the main parts are equal, then 4 is less than 10. Without a
  // "+" the build counts 0.
  if (order == 0) order = compare_parts(a_build, b_build);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::optional<AppcastItem> newest_update(const std::vector<AppcastItem>& items,
                                         const QString& current) {
  const AppcastItem* newest = nullptr;
  for (const AppcastItem& item : items) {
    if (compare_versions(item.version, current) <= 0) continue;
    // The strict comparison keeps the first of several items with equal versions.
    if (!newest || compare_versions(item.version, newest->version) > 0) newest = &item;
  }
  if (!newest) return std::nullopt;
  return *newest;
}

}  // namespace tarn::app
