/*
 * Connects the engine controls of the set-up panels to the services. Each state looks its services
 * up in `componentComplete` and passes them to `attach`, which subscribes to their signals; until
 * then the actions do nothing or only report that there is no connection. In the connected
 * controls, the move pad and the keyboard capture report through callbacks that end in `send`, so
 * both depend on the link and are stopped when it drops. Answers that arrive later, from dialogs
 * or the display list, hold a QPointer, because the view may be gone by then.
 */
#include "app/modules/orvale_controls/orvale_controls_state.h"

#include <variant>

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "app/services/virtual_display_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

OrvaleControlServices OrvaleControlServices::of(QObject* item) {
  QQmlEngine* engine = qmlEngine(item);
  if (!engine) return {};
  return {common::service_for<OrvaleService>(engine),
          common::service_for<NativeBridgeService>(engine),
          common::service_for<VirtualDisplayService>(engine),
          common::service_for<StorageService>(engine), common::service_for<common::Ui>(engine)};
}

// Connect button.

ConnectButtonState::ConnectButtonState(QObject* parent) : QObject(parent) {}

void ConnectButtonState::componentComplete() {
  const OrvaleControlServices services = OrvaleControlServices::of(this);
  // With a required service absent nothing is attached: both properties read false and `tap`
  // returns at once.
  if (services.complete()) attach(services);
}

void ConnectButtonState::attach(const OrvaleControlServices& services) {
  services_ = services;
  // Both signals lead to `changed`, the notifier that the two properties share.
  connect(services_.orvale, &OrvaleService::isOrvaleConnectedChanged, this,
          &ConnectButtonState::changed);
  connect(services_.orvale, &OrvaleService::isOrvaleConnectingChanged, this,
          &ConnectButtonState::changed);
  emit changed();
}

bool ConnectButtonState::connected() const {
  return services_.orvale && services_.orvale->isOrvaleConnected();
}

bool ConnectButtonState::connecting() const {
  return services_.orvale && services_.orvale->isOrvaleConnecting();
}

void ConnectButtonState::tap() {
  if (!services_.complete()) return;
  // Tested before `connected`, so a tap during the start cancels it and tells the user, while a
  // tap on a running engine stops it without a message.
  if (connecting()) {
    services_.ui->presentError(locale::text("arDisconnected"));
    services_.orvale->stopOrvaleProcessIfRunning(true, {}, false);
    return;
  }
  // Disconnect stops the engine whether or not displays are listed.
  if (connected()) {
    services_.orvale->stopOrvaleProcessIfRunning(true, {}, false);
    return;
  }
  const auto& device = services_.devices->selected_device();
  // Virtual glasses have no sensors to lay still.
  if (device && std::holds_alternative<native::ar_device_type::Virtual>(device->device_type)) {
    emit connectRequested();
    return;
  }
  // One key per vendor, so the notice is tracked for each make of glasses: vendor 1234 gives
  // "calibrate_1234", no selected device gives "calibrate_null".
  const QString key = QStringLiteral("calibrate_") +
                      (device ? QString::number(device->vendor_id) : QStringLiteral("null"));
  log::debug(QStringLiteral("Unique key: ") + key);
  const common::DialogPtr dialog = services_.ui->present_informational_dialog(
      locale::text("arCalibrateInfoContent"), *services_.storage, locale::text("arCalibrateTitle"),
      key);
  // No dialog means there is nothing to wait for, so the connection is requested at once.
  if (!dialog) {
    emit connectRequested();
    return;
  }
  // The result's value is ignored: however the dialog ends, the connection goes ahead, provided
  // this button still exists.
  QPointer self(this);
  dialog->on_result([self](const QVariant&) {
    if (self) emit self->connectRequested();
  });
}

// Connected controls.

OrvaleControlsState::OrvaleControlsState(QObject* parent)
    : QObject(parent),
      keys_([this](const std::string& key, bool pressed) { send_keyboard_input(key, pressed); }) {
  repeat_timer_.setInterval(MovePad::kRepeatMs);
  connect(&keys_, &KeyboardCapture::activeChanged, this,
          &OrvaleControlsState::keyboardCapturedChanged);
}

OrvaleControlsState::~OrvaleControlsState() {
  // The views that watch this state are going too.
  blockSignals(true);
  // Must run here: the destructor of `keys_` gives the grabs back but reports no key releases, and
  // those reach the engine through `services_`, which is still alive at this point.
  keys_.end();
  if (pad_) pad_->stop(true);
}

void OrvaleControlsState::componentComplete() {
  const OrvaleControlServices services = OrvaleControlServices::of(this);
  if (services.complete()) attach(services);
}

void OrvaleControlsState::attach(const OrvaleControlServices& services,
                                 std::optional<MovePad::Repeat> repeat) {
  services_ = services;
  if (!repeat) {
    repeat = MovePad::Repeat{[this](std::function<void()> tick) {
                               // Drops the tick of the previous run. Without this each start would
                               // add another connection, and after the third start one timeout
                               // would send the vector three times.
                               repeat_timer_.disconnect();
                               connect(&repeat_timer_, &QTimer::timeout, this, std::move(tick));
                               repeat_timer_.start();
                             },
                             [this] { repeat_timer_.stop(); }};
  }
  // Created before the connections below, since the link handler uses `pad_` without a check. The
  // second callback is asked at every send, so the pad follows the link as it is then.
  pad_.emplace(
      [this](MoveVector v) {
        send(native::server_message::CameraMoveInput{v.x, v.y, v.z});
      },
      [this] { return connected(); }, std::move(*repeat));
  connect(services_.orvale, &OrvaleService::isOrvaleConnectedChanged, this, [this] {
    // With the link down, neither the zero vector nor the key releases go out. The two calls clear
    // the local state, so that no held button, running timer or keyboard grab carries over to the
    // next link.
    if (!connected()) {
      pad_->stop(true);
      keys_.end();
    }
    emit connectedChanged();
  });
  connect(services_.devices, &NativeBridgeService::monitorsChanged, this,
          &OrvaleControlsState::count_virtual_displays);
  // The signal reports only later changes, so the first count is asked for here.
  count_virtual_displays();
  emit connectedChanged();
}

bool OrvaleControlsState::connected() const {
  return services_.orvale && services_.orvale->isOrvaleConnected();
}

void OrvaleControlsState::recenter() {
  send(native::server_message::HotKeyAction{native::HotKeyAction::recenter});
}

void OrvaleControlsState::syncDisplays() {
  send(native::server_message::SyncDisplayPositions{});
}

void OrvaleControlsState::zoomOut() {
  send(native::server_message::ZoomOutCamera{});
}

// The one message here that tells the user when the engine is not linked; the others go to `send`
// without a check of their own.
void OrvaleControlsState::enterOrvale() {
  if (!connected()) {
    if (services_.ui) services_.ui->presentError(locale::text("arNotConnected"));
    return;
  }
  send(native::server_message::MoveMouseToOrvale{});
}

void OrvaleControlsState::calibrate() {
  if (!services_.ui) return;
  QPointer self(this);
  common::KDialogOptions options;
  options.cancel_text = locale::text("actionCancel");
  options.confirm_text = locale::text("actionContinue");
  services_.ui->k_dialog(
      locale::text("arCalibrateFlatSurface"), locale::text("arCalibrateTitle"),
      [self](common::DialogController& dialog) {
        // Closing does not depend on this state, so the dialog goes away even when the state has
        // been destroyed; only the message needs `self`.
        dialog.close();
        if (self) self->send(native::server_message::StartCalibration{});
      },
      std::move(options));
}

void OrvaleControlsState::addDesktop() {
  if (services_.displays) services_.displays->startAddVirtualDisplayFlow();
}

void OrvaleControlsState::removeAll() {
  if (services_.displays) services_.displays->removeAll();
}

void OrvaleControlsState::movePressed(int button) {
  // The number comes from QML and becomes an index into the pad's six flags. `down` is the last
  // enumerator, 5, so -1 or 6 is ignored here rather than read out of bounds. `pad_` is empty
  // before `attach`.
  if (pad_ && button >= 0 && button <= static_cast<int>(MoveButton::down))
    pad_->press(static_cast<MoveButton>(button));
}

void OrvaleControlsState::moveReleased(int button) {
  if (pad_ && button >= 0 && button <= static_cast<int>(MoveButton::down))
    pad_->release(static_cast<MoveButton>(button));
}

void OrvaleControlsState::captureKeyboard(QWindow* window) {
  // The result of `begin` is not needed: when the window refuses the grabs, `keyboardCaptured`
  // stays false.
  if (window && connected()) keys_.begin(*window);
}

void OrvaleControlsState::send_keyboard_input(const std::string& key, bool pressed) {
  if (connected()) send(native::server_message::KeyboardInput{key, pressed});
}

void OrvaleControlsState::send(native::ServerMessage message) {
  if (services_.orvale) services_.orvale->sendMessageToOrvale(message);
}

void OrvaleControlsState::count_virtual_displays() {
  if (!services_.displays) return;
  QPointer self(this);
  // The answer comes through a callback. When it holds no list the last count stays, so a failed
  // query does not reset it to 0.
  services_.displays->getVirtualDisplayIds([self](auto ids) {
    if (!self || !ids) return;
    self->virtual_display_count_ = static_cast<int>(ids->size());
    emit self->virtualDisplayCountChanged();
  });
}

// Disconnect button.

DisconnectButtonState::DisconnectButtonState(QObject* parent) : QObject(parent) {}

void DisconnectButtonState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (auto* devices = engine ? common::service_for<NativeBridgeService>(engine) : nullptr)
    attach(*devices);
}

void DisconnectButtonState::attach(NativeBridgeService& devices) {
  devices_ = &devices;
  // An own copy of the device the view was opened for, to compare with later selections and to
  // disconnect after the selection has moved on.
  device_ = devices.selected_device();
  connect(devices_, &NativeBridgeService::selectedDeviceChanged, this,
          &DisconnectButtonState::follow_selection);
}

void DisconnectButtonState::disconnectDevice() {
  if (devices_ && device_) devices_->disconnectDevice(*device_);
}

void DisconnectButtonState::follow_selection() {
  const auto& selected = devices_->selected_device();
  // With device 7 remembered, a change to 9 or to no device goes on to disconnect 7; a change that
  // still selects 7 does nothing.
  if (!device_ || (selected && selected->id == device_->id)) return;
  log::info(QStringLiteral("Selected device disconnected"));
  disconnectDevice();
  // Cleared after the call above, which reads it. Later selection changes then find no device and
  // return early.
  device_.reset();
}

}  // namespace tarn::app
