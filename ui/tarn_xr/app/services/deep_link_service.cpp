#include "app/services/deep_link_service.h"

#include <QTimer>

#include "app/services/deep_link.h"
#include "tarn_common/log.h"

namespace tarn::app {

DeepLinkService::DeepLinkService(QStringList start_arguments, QObject* parent)
    : QObject(parent), start_arguments_(std::move(start_arguments)) {}

void DeepLinkService::init() {
  auto link = deep_link_in(start_arguments_);
  if (!link) return;
  log::debug(QStringLiteral("Initial deep link: ") + *link);
  QTimer::singleShot(0, this, [this, link = *link] { handle(link); });
}

void DeepLinkService::receive(const QStringList& arguments) {
  if (auto link = deep_link_in(arguments)) handle(*link);
}

void DeepLinkService::handle(const QString& link) {
  log::info(QStringLiteral("AppDeepLink: ") + link);
  emit linkReceived(link);
}

}  // namespace tarn::app
