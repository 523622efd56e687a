#pragma once

// The services a QML engine's singletons resolve to. Each engine is given its own instances, one
// per class, so several engines (tests) can live side by side; the services stay owned by C++.
// The singletons themselves are declared with the module that shows them, by
// TARN_QML_SINGLETON (listed in its target's AUTOMOC_MACRO_NAMES).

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

// The singleton `Name` of the declaring header's QML module, resolving to the engine's `Type`.
// moc expands the macro, so each wrapper is seen as a declaration of the module.
#define TARN_QML_SINGLETON(Name, Type)                    \
  struct Name {                                           \
    Q_GADGET                                              \
    QML_FOREIGN(Type)                                     \
    QML_NAMED_ELEMENT(Name)                               \
    QML_SINGLETON                                         \
                                                          \
   public:                                                \
    static Type* create(QQmlEngine* engine, QJSEngine*) { \
      return ::tarn::common::service_for<Type>(engine);   \
    }                                                     \
  };
