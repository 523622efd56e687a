/*
 * Builds the home page and search addresses from one search origin, and reads typed text as an
 * address only if it parses strictly and has a scheme; anything else becomes a search.
 */
#include "webxr_browser/browser_addresses.h"

namespace webxr {

QUrl homeAddress(const QUrl& searchOrigin) {
  QUrl home = searchOrigin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
  home.setPath(QStringLiteral("/"));
  return home;
}

QUrl searchAddress(const QUrl& searchOrigin, const QString& text) {
  QUrl search = homeAddress(searchOrigin);
  search.setPath(QStringLiteral("/search"));
  // Encoding first keeps the text inside q: "a&b c" becomes q=a%26b%20c.
  search.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(text)),
                  QUrl::StrictMode);
  return search;
}

QUrl addressForInput(const QUrl& searchOrigin, const QString& text) {
  const QUrl typed(text, QUrl::StrictMode);
  if (typed.isValid() && !typed.scheme().isEmpty()) return typed;
  return searchAddress(searchOrigin, text);
}

}  // namespace webxr
