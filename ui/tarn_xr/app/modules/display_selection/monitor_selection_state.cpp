#include "app/modules/display_selection/monitor_selection_state.h"

#include <algorithm>

#include "app/modules/display_selection/display_selection_state.h"
#include "app/services/native_bridge_service.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

MonitorSelectionState::MonitorSelectionState(QObject* parent) : QObject(parent) {}

void MonitorSelectionState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (auto* devices = engine ? common::service_for<NativeBridgeService>(engine) : nullptr)
    attach(*devices);
}

void MonitorSelectionState::setDevice(const QVariant& device) {
  device_ = device;
  emit deviceChanged();
}

native::ArDevice MonitorSelectionState::glasses() const {
  const QVariantMap given = device_.toMap();
  const std::string id = given.value(QStringLiteral("id")).toString().toStdString();
  if (devices_) {
    const auto& selected = devices_->selected_device();
    if (selected && selected->id == id) return *selected;
    const auto& listed = devices_->devices();
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const native::ArDevice& d) { return d.id == id; });
    if (found != listed.end()) return *found;
  }
  native::ArDevice device;
  device.id = id;
  device.name = given.value(QStringLiteral("name")).toString().toStdString();
  device.product_id = static_cast<std::uint16_t>(given.value(QStringLiteral("productId")).toUInt());
  device.vendor_id = static_cast<std::uint16_t>(given.value(QStringLiteral("vendorId")).toUInt());
  return device;
}

QVariant MonitorSelectionState::pick(const QVariant& entry) {
  if (!devices_) return {};
  const std::optional<native::RenderingWindow> monitor = listed_monitor(*devices_, entry);
  if (!monitor) return {};
  devices_->setSelectedDisplayForGlasses(glasses(), monitor);
  return entry;
}

}  // namespace tarn::app
