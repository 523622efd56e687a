#include "tarn_common/qml_services.h"

#include <QVariant>
#include <QVariantMap>

namespace tarn::common {

namespace {

constexpr const char* kServicesProperty = "tarnServices";

}  // namespace

void expose_services(QQmlEngine& engine, const std::vector<NamedService>& services) {
  QVariantMap map = engine.property(kServicesProperty).toMap();
  for (const auto& [name, service] : services)
    map.insert(name, QVariant::fromValue(service));
  engine.setProperty(kServicesProperty, map);
}

QObject* service_for(QQmlEngine* engine, const QString& name) {
  if (!engine) return nullptr;
  QObject* service = engine->property(kServicesProperty).toMap().value(name).value<QObject*>();
  if (service) QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
  return service;
}

}  // namespace tarn::common
