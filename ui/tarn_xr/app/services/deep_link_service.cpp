#include "app/services/deep_link_service.h"

#include <QTimer>
#include <QUrl>

#include "tarn_common/log.h"

namespace tarn::app {

DeepLinkService::DeepLinkService(QStringList start_arguments, QObject* parent)
    : QObject(parent), start_arguments_(std::move(start_arguments)) {}

std::optional<QString> DeepLinkService::link_in(const QStringList& arguments) {
  for (const auto& argument : arguments) {
    if (QUrl(argument).scheme().compare(u"tarnxr", Qt::CaseInsensitive) == 0) return argument;
  }
  return std::nullopt;
}

void DeepLinkService::init() {
  auto link = link_in(start_arguments_);
  if (!link) return;
  log::debug(QStringLiteral("Initial deep link: ") + *link);
  QTimer::singleShot(0, this, [this, link = *link] { handle(link); });
}

void DeepLinkService::receive(const QStringList& arguments) {
  if (auto link = link_in(arguments)) handle(*link);
}

void DeepLinkService::handle(const QString& link) {
  log::info(QStringLiteral("AppDeepLink: ") + link);
  emit linkReceived(link);
}

}  // namespace tarn::app
