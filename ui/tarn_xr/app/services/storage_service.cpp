#include "app/services/storage_service.h"

#include <QStandardPaths>
#include <QTimer>

#include <utility>

#include "tarn_common/log.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

template <class T>
constexpr const char* kind_name() {
  if constexpr (std::is_same_v<T, bool>) return "a boolean";
  if constexpr (std::is_same_v<T, std::int64_t>) return "an integer";
  if constexpr (std::is_same_v<T, std::string>) return "a text";
  return "a list of texts";
}

}  // namespace

StorageService::StorageService(std::optional<std::filesystem::path> file, QObject* parent)
    : QObject(parent), file_(file ? std::move(*file) : default_file()) {}

StorageService::~StorageService() {
  saved_callbacks_.clear();
  flush();
}

std::filesystem::path StorageService::default_file() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return std::filesystem::path(folder.toStdString()) / "preferences.json";
}

void StorageService::init() {
  store_ = std::make_unique<PreferencesStore>(file_);
  if (const auto& problem = store_->open_problem()) {
    if (store_->damaged_copy()) {
      log::error(
          QStringLiteral("The preferences file %1 cannot be read, it was kept as %1.damaged: %2")
              .arg(q(file_.string()), q(*problem)));
    } else {
      log::error(QStringLiteral("The preferences file %1 cannot be read, it is left as it is: %2")
                     .arg(q(file_.string()), q(*problem)));
    }
  }
  locale_cell_ = appLocale();
}

void StorageService::flush() {
  if (!store_ || !store_->dirty()) return;
  if (auto saved = store_->save(); !saved) {
    log::error(QStringLiteral("Failed to save the preferences: ") + q(saved.error()));
  }
}

void StorageService::schedule_save() {
  if (save_scheduled_) return;
  save_scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    save_scheduled_ = false;
    flush();
    for (auto& done : std::exchange(saved_callbacks_, {}))
      done();
  });
}

void StorageService::whenSaved(std::function<void()> done) {
  saved_callbacks_.push_back(std::move(done));
  schedule_save();
}

std::string StorageService::family(std::string_view beginning, int product_id) {
  return std::string(beginning) + std::to_string(product_id);
}

const PreferenceValue* StorageService::lookup(const std::string& key) const {
  return store_ ? store_->find(key) : nullptr;
}

void StorageService::write(const std::string& key, PreferenceValue value) {
  if (!store_) return;
  store_->set(key, std::move(value));
  schedule_save();
}

void StorageService::erase(const std::string& key) {
  if (!store_ || !store_->find(key)) return;
  store_->remove(key);
  schedule_save();
}

void StorageService::drop_unreadable(const std::string& key, const std::string& problem) {
  log::error(QStringLiteral("Failed to read the preference %1: %2").arg(q(key), q(problem)));
  erase(key);
}

template <class T>
const T* StorageService::typed(const std::string& key) {
  const PreferenceValue* value = lookup(key);
  if (!value) return nullptr;
  if (const T* held = std::get_if<T>(value)) return held;
  drop_unreadable(key, std::string("the stored value is not ") + kind_name<T>());
  return nullptr;
}

bool StorageService::flag(const std::string& key, bool fallback) {
  const bool* value = typed<bool>(key);
  return value ? *value : fallback;
}

void StorageService::set_flag(const std::string& key, bool value) {
  write(key, value);
}

std::optional<std::int64_t> StorageService::integer(const std::string& key) {
  const std::int64_t* value = typed<std::int64_t>(key);
  return value ? std::optional(*value) : std::nullopt;
}

void StorageService::set_integer(const std::string& key, std::optional<std::int64_t> value) {
  if (value) {
    write(key, *value);
  } else {
    erase(key);
  }
}

std::optional<QString> StorageService::text(const std::string& key) {
  const std::string* value = typed<std::string>(key);
  return value ? std::optional(q(*value)) : std::nullopt;
}

void StorageService::set_text(const std::string& key, const std::optional<QString>& value) {
  if (value) {
    write(key, value->toStdString());
  } else {
    erase(key);
  }
}

template <class T>
std::optional<T> StorageService::record(const std::string& key) {
  const std::string* stored = typed<std::string>(key);
  if (!stored) return std::nullopt;
  auto value = json::from_json<T>(*stored);
  if (!value) {
    drop_unreadable(key, value.error().text());
    return std::nullopt;
  }
  return std::move(*value);
}

template <class T>
void StorageService::set_record(const std::string& key, const T& value) {
  write(key, json::to_json(value));
}

bool StorageService::canShowInfoDialog(const QString& id) const {
  const PreferenceValue* value = lookup(keyed("info_dialog.", id));
  const bool* allowed = value ? std::get_if<bool>(value) : nullptr;
  return allowed ? *allowed : true;
}

std::optional<QString> StorageService::appLocale() {
  auto code = text("appLocale");
  if (code && code->isEmpty()) return std::nullopt;
  return code;
}

void StorageService::setAppLocale(const QString& locale) {
  std::optional<QString> code;
  if (!locale.isEmpty()) code = locale::language_code(locale);
  set_text("appLocale", code);
  if (locale_cell_ == code) return;
  locale_cell_ = code;
  emit appLocaleChanged();
}

GpuBackendPreference StorageService::gpuBackendPreference() {
  auto stored = text("gpuBackendPreference").value_or(QString()).toStdString();
  return from_storage<GpuBackendPreference>(stored, kGpuBackendNames);
}

void StorageService::setGpuBackendPreference(GpuBackendPreference value) {
  write("gpuBackendPreference", std::string(name_of(value, kGpuBackendNames)));
}

Dx12CompilerPreference StorageService::dx12CompilerPreference() {
  auto stored = text("dx12CompilerPreference").value_or(QString()).toStdString();
  return from_storage<Dx12CompilerPreference>(stored, kDx12CompilerNames);
}

void StorageService::setDx12CompilerPreference(Dx12CompilerPreference value) {
  write("dx12CompilerPreference", std::string(name_of(value, kDx12CompilerNames)));
}

std::optional<QString> StorageService::lastSelectedResolution(const QStringList& preset_keys) {
  auto stored = text("lastSelectedResolution");
  if (!stored) return std::nullopt;
  if (preset_keys.contains(*stored)) return stored;
  drop_unreadable("lastSelectedResolution", "no preset has the key " + stored->toStdString());
  return std::nullopt;
}

std::optional<HotkeyRecord> StorageService::hotkey(const QString& action_name) {
  std::string key = "hotkey_" + action_name.toStdString();
  const std::string* stored = typed<std::string>(key);
  if (!stored) return std::nullopt;
  auto value = decode_hotkey(*stored);
  if (!value) {
    drop_unreadable(key, value.error());
    return std::nullopt;
  }
  return std::move(*value);
}

void StorageService::setHotkey(const QString& action_name,
                               const std::optional<HotkeyRecord>& hotkey) {
  std::string key = "hotkey_" + action_name.toStdString();
  if (hotkey) {
    set_record(key, *hotkey);
  } else {
    erase(key);
  }
}

std::vector<ImmersiveAsset> StorageService::immersiveAssets() {
  const auto* stored = typed<std::vector<std::string>>("immersiveAssets");
  if (!stored) return {};
  std::vector<ImmersiveAsset> assets;
  for (const auto& text : *stored) {
    auto asset = json::from_json<ImmersiveAsset>(text);
    if (!asset) {
      drop_unreadable("immersiveAssets", asset.error().text());
      return {};
    }
    assets.push_back(std::move(*asset));
  }
  return assets;
}

void StorageService::setImmersiveAssets(const std::vector<ImmersiveAsset>& assets) {
  std::vector<std::string> texts;
  for (const auto& asset : assets)
    texts.push_back(json::to_json(asset));
  write("immersiveAssets", std::move(texts));
}

std::optional<ImuFilterType> StorageService::getImuFilterType() {
  const std::string* stored = typed<std::string>("imuFilterType");
  if (!stored || stored->empty()) return std::nullopt;
  return record<ImuFilterType>("imuFilterType");
}

void StorageService::setImuFilterType(const std::optional<ImuFilterType>& filter) {
  if (filter) {
    set_record("imuFilterType", *filter);
  } else {
    erase("imuFilterType");
  }
}

MouseEventHandlerConfig StorageService::mouseEventHandlerConfig() {
  return record<MouseEventHandlerConfig>("mouseEventHandlerConfig")
      .value_or(MouseEventHandlerConfig::default_config());
}

void StorageService::setMouseEventHandlerConfig(const MouseEventHandlerConfig& config) {
  set_record("mouseEventHandlerConfig", config);
}

NetworkProtocolConfig StorageService::network_config(const std::string& key) {
  return record<NetworkProtocolConfig>(key).value_or(NetworkProtocolConfig::default_config());
}

void StorageService::set_network_config(const std::string& key,
                                        const NetworkProtocolConfig& config) {
  set_record(key, config);
}

std::optional<SupportedGpuBackends> StorageService::supportedGpuBackends() {
  return record<SupportedGpuBackends>("supportedGpuBackends");
}

void StorageService::setSupportedGpuBackends(const SupportedGpuBackends& backends) {
  set_record("supportedGpuBackends", backends);
}

}  // namespace tarn::app
