/*
 * Parses texts as URLs to pick out the program's own links and the service they name.
 */
#include "app/services/deep_link.h"

#include <QUrl>

namespace tarn::app {

std::optional<QString> deep_link_in(const QStringList& arguments) {
  for (const auto& argument : arguments) {
    // Ordinary options such as "--verbose" have no scheme and are passed over.
    if (QUrl(argument).scheme().compare(u"tarnxr", Qt::CaseInsensitive) == 0) return argument;
  }
  return std::nullopt;
}

std::optional<QString> game_mode_service_of(const QString& link) {
  const QString host = QUrl(link).host().toLower();
  for (const char* service : {"steamvr", "webxr"}) {
    if (host.contains(QLatin1String(service))) return QString::fromLatin1(service);
  }
  return std::nullopt;
}

}  // namespace tarn::app
