#pragma once

// Services as QML singletons of the module "TarnXR.Services". The types are registered once per
// process; each engine is given its own instances, so several engines (tests) can live side by
// side. The services stay owned by C++.

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <mutex>
#include <utility>
#include <vector>

namespace tarn::common {

inline constexpr const char* kServicesUri = "TarnXR.Services";

using NamedService = std::pair<QString, QObject*>;

// Gives `engine` the instances the singletons of its screens resolve to.
void expose_services(QQmlEngine& engine, const std::vector<NamedService>& services);

// The instance `engine` was given under `name`; null when none was.
QObject* service_for(QQmlEngine* engine, const QString& name);

template <class T>
void register_service_type(const char* name) {
  static std::once_flag once;
  std::call_once(once, [name] {
    QString key = QString::fromLatin1(name);
    qmlRegisterSingletonType<T>(kServicesUri, 1, 0, name, [key](QQmlEngine* engine, QJSEngine*) {
      return service_for(engine, key);
    });
  });
}

}  // namespace tarn::common
