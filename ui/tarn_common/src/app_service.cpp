/*
 * Reads the program's version and identity from QCoreApplication, so its metadata must be set
 * before init runs.
 */
#include "tarn_common/app_service.h"

#include <QCoreApplication>

namespace tarn::common {

void AppService::init() {
  app_version_ = QCoreApplication::applicationVersion();
  QString domain = QCoreApplication::organizationDomain();
  QString name = QCoreApplication::applicationName();
  package_name_ = domain.isEmpty() ? name : domain + u'.' + name;
}

}  // namespace tarn::common
