#include "app/services/deep_link.h"

#include <QUrl>

namespace tarn::app {

std::optional<QString> deep_link_in(const QStringList& arguments) {
  for (const auto& argument : arguments) {
    if (QUrl(argument).scheme().compare(u"tarnxr", Qt::CaseInsensitive) == 0) return argument;
  }
  return std::nullopt;
}

}  // namespace tarn::app
