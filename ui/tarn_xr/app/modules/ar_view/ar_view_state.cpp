/*
 * Joins the device, engine and analytics services into one set of properties for the view. Once
 * QML has finished building the item, the services are looked up and attached; the device is
 * copied at that moment, while display, connection and calibration are read from the services on
 * every call. Changes in the services are passed on through the single changed signal.
 */
#include "app/modules/ar_view/ar_view_state.h"

#include <QVariantMap>

#include <variant>

#include "app/services/analytics_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

// Without a QML engine all pointers stay null, so complete() is false and nothing is attached.
ArViewServices ArViewServices::of(QObject* item) {
  QQmlEngine* engine = qmlEngine(item);
  if (!engine) return {};
  return {common::service_for<NativeBridgeService>(engine),
          common::service_for<OrvaleService>(engine),
          common::service_for<AnalyticsService>(engine)};
}

ArViewState::ArViewState(QObject* parent) : QObject(parent) {}

ArViewState::~ArViewState() {
  // The QPointer turns null if the service is destroyed first, so the order of teardown does not
  // matter here.
  if (orvale_) orvale_->stopOrvaleProcessIfRunning();
}

void ArViewState::componentComplete() {
  const ArViewServices services = ArViewServices::of(this);
  if (services.complete()) attach(services);
}

void ArViewState::attach(const ArViewServices& services) {
  services_ = services;
  orvale_ = services_.orvale;
  device_ = services_.devices->selected_device();
  // The connections precede the load below, so a display change it causes reaches the view. Attach
  // once: a second call would connect everything again.
  connect(services_.devices, &NativeBridgeService::selectedDisplayChanged, this,
          &ArViewState::changed);
  connect(services_.orvale, &OrvaleService::isOrvaleConnectedChanged, this, &ArViewState::changed);
  connect(services_.orvale, &OrvaleService::isCalibratingChanged, this, &ArViewState::changed);
  if (device_) {
    services_.devices->loadSelectedDisplayForGlasses(*device_);
    if (services_.analytics) services_.analytics->logArDevice(*device_);
  }
  emit changed();
}

QString ArViewState::deviceName() const {
  return device_ ? QString::fromStdString(device_->name) : QString();
}

bool ArViewState::openXr() const {
  return device_ && std::holds_alternative<native::ar_device_type::OpenXr>(device_->device_type);
}

bool ArViewState::hasDisplay() const {
  return services_.devices && services_.devices->selected_display().has_value();
}

QString ArViewState::displayName() const {
  if (!hasDisplay()) return {};
  return QString::fromStdString(services_.devices->selected_display()->friendly_name);
}

bool ArViewState::connected() const {
  return services_.orvale && services_.orvale->isOrvaleConnected();
}

bool ArViewState::calibrating() const {
  return services_.orvale && services_.orvale->isCalibrating();
}

void ArViewState::setSelectedDisplay(const QVariant& window) {
  if (!services_.devices || !device_) return;
  std::optional<native::RenderingWindow> chosen;
  const QVariantMap map = window.toMap();
  // A value without an "id" leaves `chosen` empty, which clears the choice. An id that matches no
  // monitor returns early instead, so a stale entry cannot erase the stored choice.
  if (map.contains(QStringLiteral("id"))) {
    const auto id = map.value(QStringLiteral("id")).toLongLong();
    for (const native::RenderingWindow& monitor : services_.devices->monitors()) {
      if (static_cast<long long>(monitor.id) == id) chosen = monitor;
    }
    if (!chosen) return;
  }
  services_.devices->setSelectedDisplayForGlasses(*device_, chosen);
}

}  // namespace tarn::app
