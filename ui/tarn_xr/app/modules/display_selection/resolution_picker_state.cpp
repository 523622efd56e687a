#include "app/modules/display_selection/resolution_picker_state.h"

#include <QVariantList>

#include <functional>

#include "app/services/storage_service.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

namespace {

QString qt(const std::string& text) {
  return QString::fromStdString(text);
}

int index_of(const std::function<bool(const VirtualDisplayResolution&)>& matches) {
  const auto presets = virtual_display_resolutions();
  for (std::size_t i = 0; i < presets.size(); ++i) {
    if (matches(presets[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

QString resolution_label(const VirtualDisplayResolution& preset, const QString& title) {
  QString label = QStringLiteral("%1x%2").arg(preset.width).arg(preset.height);
  if (!title.isEmpty()) label = title + QStringLiteral(": ") + label;
  if (!preset.label.empty())
    label += QStringLiteral(" (%1 %2)").arg(qt(preset.label), qt(preset.aspect_ratio));
  return label;
}

std::optional<VirtualDisplayResolution> resolution_preset(int index) {
  const auto presets = virtual_display_resolutions();
  if (index < 0 || static_cast<std::size_t>(index) >= presets.size()) return std::nullopt;
  return presets[static_cast<std::size_t>(index)];
}

ResolutionPickerState::ResolutionPickerState(QObject* parent) : QObject(parent) {}

void ResolutionPickerState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (auto* storage = engine ? common::service_for<StorageService>(engine) : nullptr)
    attach(*storage);
}

void ResolutionPickerState::attach(StorageService& storage) {
  storage_ = &storage;
  QStringList keys;
  for (const VirtualDisplayResolution& preset : virtual_display_resolutions())
    keys << qt(preset.composite_key());
  const std::optional<QString> stored = storage.lastSelectedResolution(keys);
  selected_ = stored ? static_cast<int>(keys.indexOf(*stored)) : -1;
  if (selected_ < 0) {
    selected_ = index_of([](const VirtualDisplayResolution& preset) {
      return preset.width == 1920 && preset.height == 1080 && preset.label == "FHD" &&
             preset.aspect_ratio == "16:9";
    });
  }
  emit changed();
}

void ResolutionPickerState::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit changed();
}

QStringList ResolutionPickerState::labels() const {
  QStringList labels;
  for (const VirtualDisplayResolution& preset : virtual_display_resolutions())
    labels << resolution_label(preset, title_);
  return labels;
}

QVariantMap ResolutionPickerState::preset(int index) const {
  const std::optional<VirtualDisplayResolution> preset = resolution_preset(index);
  if (!preset) return {};
  QVariantList rates;
  for (std::uint32_t rate : preset->refresh_rates)
    rates << rate;
  return {{"index", index},
          {"width", preset->width},
          {"height", preset->height},
          {"label", qt(preset->label)},
          {"aspectRatio", qt(preset->aspect_ratio)},
          {"refreshRates", rates},
          {"compositeKey", qt(preset->composite_key())}};
}

void ResolutionPickerState::choose(int index) {
  const std::optional<VirtualDisplayResolution> preset = resolution_preset(index);
  if (!preset) return;
  if (storage_) storage_->setLastSelectedResolution(qt(preset->composite_key()));
  selected_ = index;
  emit changed();
}

}  // namespace tarn::app
