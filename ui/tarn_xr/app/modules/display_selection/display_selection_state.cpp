#include "app/modules/display_selection/display_selection_state.h"

#include <algorithm>

#include "app/modules/display_selection/monitor_texts.h"
#include "app/services/native_bridge_service.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

std::optional<native::RenderingWindow> listed_monitor(const NativeBridgeService& devices,
                                                      const QVariant& entry) {
  bool known = false;
  const std::uint32_t id = entry.toMap().value(QStringLiteral("id")).toUInt(&known);
  if (!known) return std::nullopt;
  const auto& monitors = devices.monitors();
  const auto found = std::find_if(monitors.begin(), monitors.end(),
                                  [&](const native::RenderingWindow& m) { return m.id == id; });
  if (found == monitors.end()) return std::nullopt;
  return *found;
}

DisplaySelectionState::DisplaySelectionState(QObject* parent) : QObject(parent) {}

void DisplaySelectionState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (auto* devices = engine ? common::service_for<NativeBridgeService>(engine) : nullptr)
    attach(*devices);
}

void DisplaySelectionState::attach(NativeBridgeService& devices) {
  devices_ = &devices;
  connect(devices_, &NativeBridgeService::monitorsChanged, this,
          &DisplaySelectionState::monitorsChanged);
  emit monitorsChanged();
  refresh();
}

QVariantList DisplaySelectionState::monitors() const {
  QVariantList list;
  if (!devices_) return list;
  for (const native::RenderingWindow& monitor : devices_->monitors()) {
    list << QVariantMap{{"id", monitor.id},
                        {"friendlyName", QString::fromStdString(monitor.friendly_name)},
                        {"width", monitor.width},
                        {"height", monitor.height},
                        {"modeLine", monitor_mode_line(monitor)},
                        {"primary", is_primary_display(monitor)}};
  }
  return list;
}

void DisplaySelectionState::refresh() {
  if (devices_) devices_->refreshAvailableMonitors();
}

}  // namespace tarn::app
