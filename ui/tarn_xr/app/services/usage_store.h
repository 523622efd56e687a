#pragma once

// The second per-user store, "usage.json" beside the preferences: the review prompt's counters
// and the analytics queue. Each change is saved at once.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/services/preferences_store.h"

namespace tarn::app {

class UsageStore {
 public:
  explicit UsageStore(std::filesystem::path file = default_file());
  static std::filesystem::path default_file();

  std::optional<bool> flag(const char* key) const;
  void set_flag(const char* key, bool value);
  std::optional<std::int64_t> integer(const char* key) const;
  void set_integer(const char* key, std::int64_t value);
  std::optional<QString> text(const char* key) const;
  void set_text(const char* key, const QString& value);
  QStringList texts(const char* key) const;
  void set_texts(const char* key, const QStringList& values);

 private:
  template <class T>
  const T* typed(const char* key) const;
  void save();

  PreferencesStore store_;
};

}  // namespace tarn::app
