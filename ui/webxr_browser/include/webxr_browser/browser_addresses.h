#pragma once

// The browser's two fixed addresses on one search engine, and what the address field's text
// becomes: an address with a scheme is loaded, anything else is searched for.

#include <QString>
#include <QUrl>

namespace webxr {

// The search engine the home and search addresses use; the host hands in its own.
inline constexpr char kDefaultSearchOrigin[] = "https://www.google.com";

QUrl homeAddress(const QUrl& searchOrigin);
// "/search?q=" with the text percent-encoded ("&", "#" and "+" stay inside the query).
QUrl searchAddress(const QUrl& searchOrigin, const QString& text);
// Only a scheme counts: a bare host name is searched for.
QUrl addressForInput(const QUrl& searchOrigin, const QString& text);

}  // namespace webxr
