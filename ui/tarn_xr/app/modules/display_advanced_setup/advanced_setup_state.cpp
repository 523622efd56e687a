/*
 * Connects the set-up panel to the device, engine and virtual display services. Attaching needs
 * the first two; the third may be missing. A choice made through chooseSetup is only held in
 * memory until connectOrvale reads it to decide how to launch.
 */
#include "app/modules/display_advanced_setup/advanced_setup_state.h"

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/virtual_display_service.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {

AdvancedSetupState::AdvancedSetupState(QObject* parent) : QObject(parent) {}

void AdvancedSetupState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  Services services{common::service_for<NativeBridgeService>(engine),
                    common::service_for<OrvaleService>(engine),
                    common::service_for<VirtualDisplayService>(engine)};
  if (services.devices && services.orvale) attach(services);
}

void AdvancedSetupState::attach(const Services& services) {
  services_ = services;
  connect(services_.devices, &NativeBridgeService::monitorsChanged, this,
          &AdvancedSetupState::monitorsChanged);
  // The glasses' own display is not among those offered, so choosing another one can change
  // hasMonitors without any change in the monitor list.
  connect(services_.devices, &NativeBridgeService::selectedDisplayChanged, this,
          &AdvancedSetupState::monitorsChanged);
  emit monitorsChanged();
}

bool AdvancedSetupState::hasMonitors() const {
  return services_.devices && !services_.devices->orvale_rendering_windows().empty();
}

void AdvancedSetupState::chooseSetup(const QVariant& setup) {
  // Replaces the earlier choice even when the value is no set-up, which brings back the free
  // launch.
  chosen_ = saved_setup_of(setup);
}

void AdvancedSetupState::connectOrvale() {
  if (!services_.orvale) return;
  // Returning here keeps the line below from reading an empty `chosen_`. The choice is not cleared
  // by a launch, so the next one uses it again.
  if (!chosen_) return services_.orvale->startFreeSetupOrvale(AppFeature::orvaleAdvanced);
  services_.orvale->startWithDisplayCount(chosen_->name, chosen_->windows);
}

void AdvancedSetupState::addMonitor() {
  if (services_.displays) services_.displays->startAddVirtualDisplayFlow();
}

void AdvancedSetupState::refreshMonitors() {
  if (services_.devices) services_.devices->refreshAvailableMonitors();
}

}  // namespace tarn::app
