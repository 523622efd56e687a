#include "app/modules/gpu/gpu_settings_state.h"

#include <algorithm>

#include "app/services/storage_service.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

namespace {

template <std::size_t N>
bool is_one_of(const QString& name, const std::array<std::string_view, N>& names) {
  return std::ranges::find(names, name.toStdString()) != names.end();
}

}  // namespace

GpuSettingsState::GpuSettingsState(QObject* parent) : QObject(parent) {}

void GpuSettingsState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (auto* storage = engine ? common::service_for<StorageService>(engine) : nullptr)
    attach(*storage);
}

void GpuSettingsState::attach(StorageService& storage) {
  storage_ = &storage;
  emit changed();
}

QString GpuSettingsState::backend() const {
  if (!storage_) return QString::fromUtf8(kGpuBackendNames[0]);
  return QString::fromUtf8(name_of(storage_->gpuBackendPreference(), kGpuBackendNames));
}

void GpuSettingsState::setBackend(const QString& name) {
  if (!storage_ || !is_one_of(name, kGpuBackendNames)) return;
  storage_->setGpuBackendPreference(
      from_storage<GpuBackendPreference>(name.toStdString(), kGpuBackendNames));
  emit changed();
}

QString GpuSettingsState::compiler() const {
  if (!storage_) return QString::fromUtf8(kDx12CompilerNames[0]);
  return QString::fromUtf8(name_of(storage_->dx12CompilerPreference(), kDx12CompilerNames));
}

void GpuSettingsState::setCompiler(const QString& name) {
  if (!storage_ || !is_one_of(name, kDx12CompilerNames)) return;
  storage_->setDx12CompilerPreference(
      from_storage<Dx12CompilerPreference>(name.toStdString(), kDx12CompilerNames));
  emit changed();
}

bool GpuSettingsState::lowPower() const {
  return storage_ && storage_->useLowPowerGpu();
}

void GpuSettingsState::setLowPower(bool value) {
  if (!storage_) return;
  storage_->setUseLowPowerGpu(value);
  emit changed();
}

}  // namespace tarn::app
