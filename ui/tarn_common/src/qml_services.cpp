/*
 * Stores services in a dynamic property of the QML engine, keyed by class name, so each engine has
 * its own set; service_for looks one up by the same key.
 */
#include "tarn_common/qml_services.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace tarn::common {

namespace {

constexpr const char* kServicesProperty = "tarnServices";

}  // namespace

void expose_services(QQmlEngine& engine, const std::vector<QObject*>& services) {
  // Starts from the existing map, so later calls add services or replace those of the same class.
  QVariantMap map = engine.property(kServicesProperty).toMap();
  for (QObject* service : services)
    map.insert(QString::fromLatin1(service->metaObject()->className()),
               QVariant::fromValue(service));
  engine.setProperty(kServicesProperty, map);
}

QObject* service_for(QQmlEngine* engine, const QMetaObject& type) {
  if (!engine) return nullptr;
  QObject* service = engine->property(kServicesProperty)
                         .toMap()
                         .value(QString::fromLatin1(type.className()))
                         .value<QObject*>();
  // Keeps the QML engine from garbage-collecting the service.
  if (service) QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
  return service;
}

}  // namespace tarn::common
