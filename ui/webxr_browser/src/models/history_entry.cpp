/*
 * Reads and writes history entries as JSON and derives the texts shown for them. Reading is
 * tolerant of unknown members and of list elements that are not objects, yet malformed JSON, or an
 * address or title of the wrong kind, fails the whole list. normalizeUrl gives the key by which
 * two entries count as the same page; the stored address itself stays as it was.
 */
#include "webxr_browser/history_entry.h"

#include <QUrl>

#include "json/writer.h"
#include "models/json_members.h"
#include "tarnxr_locale/localisation.h"

namespace webxr {
namespace {

// Text or null; any other kind is the error.
json::Result<QString> read_optional_text(json::Reader& reader) {
  const ValueKind kind = next_kind(reader);
  if (kind == ValueKind::Null) {
    if (auto null = reader.read_null(); !null) return json::fail(null.error());
    return QString();
  }
  if (kind != ValueKind::String) return json::fail(reader.invalid_type("a string"));
  return read_text(reader);
}

// A text that neither format can read gives an invalid time, which fromJson replaces.
QDateTime parse_visited_at(const QString& text) {
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  return parsed;
}

std::optional<QUrl> parsed_with_host(const QString& address) {
  const QUrl url(address);
  // A valid address can still lack a host, as about:blank does; callers then show the address
  // itself.
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return url;
}

}  // namespace

json::Result<WebxrHistoryEntry> WebxrHistoryEntry::fromJson(json::Reader& reader) {
  WebxrHistoryEntry entry;
  auto read = read_object(reader, [&](json::Reader& r, std::string_view key) -> json::Result<void> {
    // Null is read as empty text, while a number or an object here is an error that ends the read.
    if (key == "url" || key == "title") {
      auto text = read_optional_text(r);
      if (!text) return json::fail(text.error());
      (key == "url" ? entry.url : entry.title) = *text;
      return {};
    }
    if (key == "visitedAt" && next_kind(r) == ValueKind::String) {
      auto text = read_text(r);
      if (!text) return json::fail(text.error());
      entry.visitedAt = parse_visited_at(*text);
      return {};
    }
    return r.skip_value();
  });
  if (!read) return json::fail(read.error());
  // A missing or unreadable time becomes the time of reading, so an entry always leaves here with
  // a valid one.
  if (!entry.visitedAt.isValid()) entry.visitedAt = QDateTime::currentDateTime();
  return entry;
}

std::expected<QList<WebxrHistoryEntry>, std::string> WebxrHistoryEntry::listFromJsonString(
    std::string_view text) {
  json::Reader reader(text);
  QList<WebxrHistoryEntry> entries;
  // Well-formed JSON of another kind counts as an empty history; it is still read to its end so
  // that broken text is reported as an error.
  if (next_kind(reader) != ValueKind::Array) {
    if (auto skipped = reader.skip_value(); !skipped)
      return std::unexpected(skipped.error().text());
    if (auto end = reader.finish(); !end) return std::unexpected(end.error().text());
    return entries;
  }
  auto read = read_array(reader, [&](json::Reader& r) -> json::Result<void> {
    if (next_kind(r) != ValueKind::Object) return r.skip_value();
    auto entry = fromJson(r);
    if (!entry) return json::fail(entry.error());
    // An entry without an address cannot be opened or compared, so it is dropped without an error.
    if (!entry->url.isEmpty()) entries.append(std::move(*entry));
    return {};
  });
  if (read) read = reader.finish();
  if (!read) return std::unexpected(read.error().text());
  return entries;
}

std::string WebxrHistoryEntry::listToJsonString(const QList<WebxrHistoryEntry>& entries) {
  json::Writer writer;
  writer.begin_array();
  for (const WebxrHistoryEntry& entry : entries) {
    writer.begin_object();
    writer.key("url");
    writer.string(entry.url.toStdString());
    writer.key("title");
    writer.string(entry.title.toStdString());
    writer.key("visitedAt");
    // Local time is written without an offset, and parse_visited_at reads such a text as local
    // time again.
    writer.string(entry.visitedAt.toLocalTime().toString(Qt::ISODateWithMs).toStdString());
    writer.end_object();
  }
  writer.end_array();
  return writer.take();
}

QString WebxrHistoryEntry::normalizeUrl(const QString& address) {
  QUrl url(address);
  if (!url.isValid()) return address.trimmed();
  // Every address gets the same fragment, so two that differ only after the # compare equal.
  url.setFragment(QStringLiteral(""));
  return url.toString();
}

QString WebxrHistoryEntry::defaultTitle() {
  return tarn::locale::text("webxrTabNew");
}

QString WebxrHistoryEntry::displayTitle() const {
  // The default title is looked up in the current language and says nothing about the page, so the
  // host is shown in its place.
  if (!title.isEmpty() && title != defaultTitle()) return title;
  if (auto parsed = parsed_with_host(url)) return parsed->host();
  return url;
}

QString WebxrHistoryEntry::displaySubtitle() const {
  const auto parsed = parsed_with_host(url);
  if (!parsed) return url;
  const QString path = parsed->path();
  // Host h with path /docs/a gives h/docs/a, and with path / just h; a query is not shown.
  return path.isEmpty() || path == u"/" ? parsed->host() : parsed->host() + path;
}

}  // namespace webxr
