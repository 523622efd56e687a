/*
 * Keeps flags, integers, texts and text lists under string keys in a JSON file in the same folder
 * as the preferences file, with a PreferencesStore doing the storage. The getters share one typed
 * lookup, and the setters hand the value to the store and then save before they return. Failures
 * to read or write the file end in the log and are not reported to the caller.
 */
#include "app/services/usage_store.h"

#include "app/services/storage_service.h"
#include "tarn_common/log.h"

namespace tarn::app {

UsageStore::UsageStore(std::filesystem::path file) : store_(std::move(file)) {
  if (const auto& problem = store_.open_problem())
    log::error(
        QStringLiteral("The usage file %1 cannot be read: %2")
            .arg(QString::fromStdString(store_.file().string()), QString::fromStdString(*problem)));
}

std::filesystem::path UsageStore::default_file() {
  return StorageService::default_file().parent_path() / "usage.json";
}

// Gives null both for a missing key and for a value of another type, so a key holding text reads
// as unset when asked for as a flag. The pointer leads into the store's own value, so the getters
// copy from it at once.
template <class T>
const T* UsageStore::typed(const char* key) const {
  const PreferenceValue* value = store_.find(key);
  return value ? std::get_if<T>(value) : nullptr;
}

std::optional<bool> UsageStore::flag(const char* key) const {
  const bool* value = typed<bool>(key);
  return value ? std::optional(*value) : std::nullopt;
}

void UsageStore::set_flag(const char* key, bool value) {
  store_.set(key, value);
  save();
}

std::optional<std::int64_t> UsageStore::integer(const char* key) const {
  const std::int64_t* value = typed<std::int64_t>(key);
  return value ? std::optional(*value) : std::nullopt;
}

void UsageStore::set_integer(const char* key, std::int64_t value) {
  store_.set(key, value);
  save();
}

std::optional<QString> UsageStore::text(const char* key) const {
  const std::string* value = typed<std::string>(key);
  return value ? std::optional(QString::fromStdString(*value)) : std::nullopt;
}

void UsageStore::set_text(const char* key, const QString& value) {
  store_.set(key, value.toStdString());
  save();
}

// A missing key and a stored empty list look the same here, unlike in the getters that return an
// optional.
QStringList UsageStore::texts(const char* key) const {
  QStringList list;
  if (const auto* values = typed<std::vector<std::string>>(key)) {
    for (const std::string& value : *values)
      list.append(QString::fromStdString(value));
  }
  return list;
}

void UsageStore::set_texts(const char* key, const QStringList& values) {
  std::vector<std::string> list;
  list.reserve(values.size());
  for (const QString& value : values)
    list.push_back(value.toStdString());
  store_.set(key, std::move(list));
  save();
}

void UsageStore::save() {
  if (auto saved = store_.save(); !saved)
    log::error(QStringLiteral("Failed to save the usage file: ") +
               QString::fromStdString(saved.error()));
}

}  // namespace tarn::app
