#pragma once

// Singletons looked up by their type. Services are added once, in creation order, and live as
// long as the locator's owner; asking for one that is not there is an internal fault.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <typeindex>
#include <typeinfo>

namespace tarn::common {

class ServiceLocator {
 public:
  template <class T>
  void add(T& service, const QString& name) {
    entries_[std::type_index(typeid(T))] = &service;
    order_.append(name);
  }

  template <class T>
  T* find() const {
    auto found = entries_.find(std::type_index(typeid(T)));
    return found == entries_.end() ? nullptr : static_cast<T*>(found->second);
  }

  template <class T>
  T& get() const {
    if (T* service = find<T>()) return *service;
    std::fprintf(stderr, "no service of type %s is registered\n", typeid(T).name());
    std::abort();
  }

  // The names of the services in the order they were added.
  const QStringList& order() const { return order_; }

 private:
  std::map<std::type_index, void*> entries_;
  QStringList order_;
};

}  // namespace tarn::common
