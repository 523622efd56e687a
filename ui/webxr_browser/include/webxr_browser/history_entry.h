#pragma once

// One visited page of the browsing history, its stored JSON form and the texts the history
// sheet shows for it.

#include <QDateTime>
#include <QList>
#include <QString>

#include <expected>
#include <string>

#include "json/reader.h"

namespace webxr {

struct WebxrHistoryEntry {
  QString url;
  QString title;
  QDateTime visitedAt;

  // Members "url" and "title" must be texts or null (absent: empty); "visitedAt" that is not an
  // ISO-8601 text becomes the current local time.
  static json::Result<WebxrHistoryEntry> fromJson(json::Reader& reader);
  // Not JSON, or an entry member of the wrong kind: the error. JSON that is not an array: no
  // entries. Elements that are not objects and entries without an address are skipped.
  static std::expected<QList<WebxrHistoryEntry>, std::string> listFromJsonString(
      std::string_view text);
  static std::string listToJsonString(const QList<WebxrHistoryEntry>& entries);

  // The form in which two addresses are compared: the address written out again with an empty
  // fragment, or trimmed when it does not parse.
  static QString normalizeUrl(const QString& address);

  // The title a fresh tab carries, in the current language.
  static QString defaultTitle();
  QString displayTitle() const;
  QString displaySubtitle() const;

  friend bool operator==(const WebxrHistoryEntry&, const WebxrHistoryEntry&) = default;
};

}  // namespace webxr
