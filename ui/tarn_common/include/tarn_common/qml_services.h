#pragma once

// The services a QML engine's singletons resolve to. Each engine is given its own instances, one
// per class, so several engines (tests) can live side by side; the services stay owned by C++.
// The singletons themselves are declared with the module that shows them.

#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>

#include <vector>

namespace tarn::common {

// Gives `engine` the instances its singletons resolve to, found by their class.
void expose_services(QQmlEngine& engine, const std::vector<QObject*>& services);

// The instance of class `type` that `engine` was given; null when none was.
QObject* service_for(QQmlEngine* engine, const QMetaObject& type);

template <class T>
T* service_for(QQmlEngine* engine) {
  return static_cast<T*>(service_for(engine, T::staticMetaObject));
}

}  // namespace tarn::common
