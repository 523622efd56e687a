#include "app/modules/home/home_state.h"

#include <QPointer>

#include "app/services/analytics_service.h"
#include "app/services/in_app_update_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/storage_service.h"
#include "app/services/wifi_address.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

HomeState::HomeState(QObject* parent) : QObject(parent) {}

void HomeState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  attach({common::service_for<NativeBridgeService>(engine),
          common::service_for<StorageService>(engine),
          common::service_for<common::Ui>(engine),
          common::service_for<common::AppRouter>(engine),
          common::service_for<AnalyticsService>(engine),
          common::service_for<InAppUpdateService>(engine),
          {}});
}

void HomeState::attach(HomeServices services) {
  services_ = std::move(services);
  if (!services_.wifi_address) {
    services_.wifi_address = [] { return wifi_ipv4(network_interfaces()); };
  }
  reload();
  if (services_.updates) services_.updates->checkForUpdates(true);
}

void HomeState::reload() {
  use_remote_ = services_.storage->shouldUseRemoteDevice();
  use_openxr_ = services_.storage->shouldUseOpenXrDevice();
  emit preferencesChanged();
}

void HomeState::connect_device(const native::ArDevice& device) {
  if (services_.analytics) services_.analytics->logArDevice(device);
  services_.devices->set_selected_device(device);
  const QVariant value = services_.devices->selectedDeviceValue();
  if (services_.storage->basicMode()) {
    services_.router->push(QStringLiteral("ArView"),
                           {{"device", value}, {"setup", QStringLiteral("basic")}},
                           common::AppRouter::ResultHandler{});
  } else {
    services_.router->go(QStringLiteral("Dashboard"), {{"device", value}}, true);
  }
}

void HomeState::connectDeviceAt(int index) {
  const auto& devices = services_.devices->devices();
  if (index < 0 || index >= static_cast<int>(devices.size())) return;
  connect_device(devices[static_cast<std::size_t>(index)]);
}

void HomeState::connectOpenXRDevice() {
  QPointer self(this);
  services_.devices->loadOpenXrDevice([self](auto device) {
    if (self && device) self->connect_device(*device);
  });
}

void HomeState::tryWithoutGlasses() {
  QPointer self(this);
  services_.devices->loadVirtualGlasses([self](auto device) {
    if (self && device) self->connect_device(*device);
  });
}

void HomeState::connectRemoteDevice() {
  const QString address = services_.wifi_address() + u':' + QString::number(kRemotePort);
  log::debug(QStringLiteral("Remote device address: ") + address);
  QPointer self(this);
  services_.devices->loadRemoteDevice(address.toStdString(), [self, address](auto device) {
    if (!self || !device) return;
    common::KDialogOptions options;
    options.confirm_text = locale::text("actionOk");
    options.cancel_text = locale::text("homeDisableRemoteDevice");
    options.on_cancel = [self](common::DialogController& dialog) {
      if (self) self->services_.storage->setShouldUseRemoteDevice(false);
      dialog.close();
    };
    self->services_.ui->k_dialog(
        locale::text("homeRemoteDeviceContent", {address}), locale::text("homeRemoteDevice"),
        [self, remote = *device](common::DialogController& dialog) {
          dialog.close();
          if (self) self->connect_device(remote);
        },
        options);
  });
}

void HomeState::refresh() {
  QPointer self(this);
  services_.devices->refreshArDevices([self](auto devices) {
    if (!self || !devices || !devices->empty()) return;
    common::KDialogOptions options;
    options.confirm_text = locale::text("settingsUsbDevicesTitle");
    options.cancel_text = locale::text("actionClose");
    self->services_.ui->k_dialog(
        locale::text("homePleaseConnectGlasses"), locale::text("homeNoGlassesDetectedTitle"),
        [self](common::DialogController& dialog) {
          dialog.close();
          if (self)
            self->services_.router->push(QStringLiteral("DetectUsbView"), {},
                                         common::AppRouter::ResultHandler{});
        },
        options);
  });
}

}  // namespace tarn::app
